#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class Form1;
class QLabel;
class moxCommand3;
class moxDataGrid;
class moxText;

// The two address importers: a file chosen in moxText1 is read into the preview
// Grid3, and the preview's rows are appended to emails.dat as they stand. The
// importers differ only in how a line of the chosen file becomes a row.
class AddressImport : public QDialog {
    Q_OBJECT
public:
    ~AddressImport() override;

    // "&Einlesen": adds the chosen file's lines below the preview's rows.
    void ReadImportPreview();
    // "&Importieren": appends every preview row to emails.dat, then asks for a restart.
    void AppendImportToList();

    // Sets up the five preview columns (kept when the grid has them already).
    static void addPreviewColumns(moxDataGrid *grid);
    // The text of the restart message after an import.
    static QString finishedText();
    // The question before an import whose lines hold characters the list's code
    // page lacks (how many, the first ones as read and as stored); "" when none.
    static QString unstorableQuestion(const QStringList &lines);

    QLabel *Label1 = nullptr;   // headline
    QLabel *Label2 = nullptr;   // "Zu importierende Datei wählen:"
    QLabel *Label3 = nullptr;   // "Vorschau:"
    QLabel *Label4 = nullptr;   // hint
    moxText *moxText1 = nullptr;
    moxDataGrid *Grid3 = nullptr;
    moxCommand3 *Command1 = nullptr;  // "&Einlesen"
    moxCommand3 *Command2 = nullptr;  // "&Importieren"
    moxCommand3 *Command3 = nullptr;  // "&Zurück"

protected:
    AddressImport(const QString &name, const QString &headline, const QString &hint, QWidget *parent);
    // The preview row text (cells joined by TAB) for one line of the chosen file.
    virtual QString rowTextOfLine(const QString &line) const = 0;

    // Opens a window of the given kind modally (refused while a run is active)
    // and destroys it afterwards.
    template <class Window>
    static void showImportModal();

private:
    static bool refuseWhileRunning();
};
