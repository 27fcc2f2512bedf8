#pragma once
#include <QObject>
#include <QString>

class Form1;

// The tool-bar commands on the newsletter document (new, open, save as, quick
// save), quit, help, subscriptions and update, with the current file kept in
// Label15, the caption and the quick-save button. Form1Commands wires them.
class DocumentCommands : public QObject {
    Q_OBJECT
public:
    explicit DocumentCommands(Form1 *form);

    // "Orvane-Newsletter V3.2.2   -   [path]" ("*]" when modified); the product
    // caption alone without a file.
    static QString captionFor(const QString &file, bool modified);
    // Deletes every regular file directly in `folder`: no subfolders, links are
    // neither followed nor removed. Throws RuntimeError 53 when there was no file
    // to delete and 75 (naming the file) when one could not be deleted; files
    // before and after it are still deleted.
    static void deleteFolderFiles(const QString &folder);
    // The updater that may lie beside the installed program ("" when none).
    static QString updaterPath();
    // What the update command says when no updater is installed beside the program.
    static QString updatesThroughPackageText();
    // The start page of the help.
    static QString helpStartPage();

    QString currentFile() const;

    void newDocument();
    void openDocument();
    void saveDocumentAs();
    void quickSave();
    void quitFromToolbar();
    // Also the menu items "&Hilfe" and "Online-&Update starten...".
    void openHelp();
    // The forum page in the browser; a German message when it cannot be opened.
    void openForum();
    void onlineUpdate();
    // Opens anabmeldung1 through its hook, then saves the recipient list.
    void checkSubscriptions();
    // Both editor change events.
    void markModified();

private:
    void setCurrentFile(const QString &file);
    void setQuickSaveEnabled(bool enabled);
    void showCaption(bool modified);
    QString askForFile(bool save);

    Form1 *m_form;
};
