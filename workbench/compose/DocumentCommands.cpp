#include "workbench/compose/DocumentCommands.h"

#include "common/Forms.h"
#include "common/Product.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/Shell.h"
#include "platform/widgets/CommonDialog.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCoolbar2.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"
#include "workbench/recipients/RecipientList.h"
#include "workbench/compose/uploadmessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <optional>

namespace {
// The number under which ButtonItem looks up the quick-save button; it has to follow the button
// order of Coolbar1.
constexpr int kQuickSaveButton = 5;
// Tab numbers as setSelectedTab takes them: the first is selected when the hint window asks for
// the upload settings, the second for each new message.
constexpr int kUploadTab = 3;
constexpr int kNewsletterTab = 5;
}

DocumentCommands::DocumentCommands(Form1 *form) : QObject(form), m_form(form)
{
    // Both editor signals may report the same edit. That does no harm, because markModified only
    // sets the same caption and button state again.
    connect(form->HTMLed1, &HTMLed::Changed, this, &DocumentCommands::markModified);
    connect(form->HTMLed1, &HTMLed::Modified, this, &DocumentCommands::markModified);
    // The subject line doubles as the title of the HTML document, so each change of the box is
    // passed on to the editor.
    connect(form->txtBetreff, &moxText::Change, this,
            [this] { m_form->HTMLed1->setDocumentTitle(m_form->txtBetreff->Text()); });
}

QString DocumentCommands::captionFor(const QString &file, bool modified)
{
    if (file.isEmpty())
        return Product::caption();
    // The star stands inside the bracket: for "/tmp/a.html" the caption ends in "[/tmp/a.html*]"
    // when modified and in "[/tmp/a.html]" when not. Without a file the modified flag has no
    // effect.
    return Product::caption() + "   -   [" + file + (modified ? "*]" : "]");
}

// The label is the only place where the path is kept. Whatever writes to Label15 therefore also
// changes the file that quickSave overwrites.
QString DocumentCommands::currentFile() const { return m_form->Label15->text(); }

void DocumentCommands::setCurrentFile(const QString &file) { m_form->Label15->setText(file); }

void DocumentCommands::setQuickSaveEnabled(bool enabled)
{
    // A null button is skipped, so the rest of the calling command still runs.
    if (moxCoolbarButton *button = m_form->Coolbar1->ButtonItem(kQuickSaveButton))
        button->setEnabled(enabled);
}

// Reads the path from the label, so a new path has to be set with setCurrentFile before this is
// called.
void DocumentCommands::showCaption(bool modified) { m_form->setWindowTitle(captionFor(currentFile(), modified)); }

void DocumentCommands::markModified()
{
    // A document without a file has no target for quick save, so its caption stays plain and the
    // button is left as it is until the document gets a path.
    if (currentFile().isEmpty())
        return;
    showCaption(true);
    setQuickSaveEnabled(true);
}

QString DocumentCommands::askForFile(bool save)
{
    // The dialog object belongs to the form and is used for opening and saving alike, so each
    // setting is written anew; otherwise values from an earlier use would carry over.
    CommonDialog *dialog = m_form->CommonDialog1;
    dialog->setDialogTitle(QString());
    dialog->setFilter(QStringLiteral("HTML Datei (*.html)|*.html|HTM Datei (*.htm)|*.htm"));
    dialog->setFilterIndex(1);
    dialog->setFlags(0);
    dialog->setDefaultExt(QString());
    dialog->setCancelError(false);
    // Emptied before showing, so that no name from an earlier use can pass for a new choice. Both
    // callers take an empty result as a cancel and change nothing.
    dialog->setFileName(QString());
    if (save)
        dialog->ShowSave();
    else
        dialog->ShowOpen();
    return dialog->FileName();
}

void DocumentCommands::newDocument()
{
    const QString question = QStringLiteral("Wenn Sie jetzt eine neue Nachricht verfassen möchten, dann\r"
                                            "wird (falls vorhanden) der Nachrichtentext, die Betreff-\r"
                                            "zeile und die Liste mit den Anhängen gelöscht.\r"
                                            "\r"
                                            "Falls Sie zuvor Daten sichern möchten, klicken Sie bitte auf\r"
                                            "\"Abbrechen\".");
    if (MsgBox(question, Prompt::Buttons::OkCancel, Prompt::Icon::Question, QStringLiteral("Neue Nachricht"))
        != Prompt::Answer::Ok)
        return;
    m_form->setWindowTitle(Product::caption());
    // The path goes before the subject and the editor are emptied. Change signals raised by those
    // steps then find no current file, and markModified leaves the caption and the button alone.
    setCurrentFile(QString());
    setQuickSaveEnabled(false);
    {
        // Emptying the list is no selection change: "Anlage löschen" keeps its state.
        const QSignalBlocker quiet(m_form->lstAttachments);
        m_form->lstAttachments->clear();
    }
    m_form->txtBetreff->setText(QString());
    m_form->Check1->setValue(0);
    m_form->moxTabStrip1->setSelectedTab(kNewsletterTab);

    // The signal is connected before the window runs, since the user can ask for the settings only
    // while it is open. The window is deleted when execAndDelete returns, so the pointer must not
    // be used after that.
    auto *hint = new uploadmessage(m_form);
    connect(hint, &uploadmessage::settingsRequested, this,
            [this] { m_form->moxTabStrip1->setSelectedTab(kUploadTab); });
    execAndDelete(hint);
    // The program may have begun to close while the hint was open; the editor is then left
    // untouched.
    if (isUnloadingAllForms())
        return;

    // Comes last, so the old text stays in the editor until the hint has been closed.
    m_form->HTMLed1->setDocumentHtml(QString());
}

void DocumentCommands::openDocument()
{
    const QString path = askForFile(false);
    if (path.isEmpty())
        return;
    if (!m_form->HTMLed1->LoadFile(path, false)) {
        MsgBox(QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden.").arg(path), Prompt::Buttons::Ok,
               Prompt::Icon::Warning);
        return;
    }
    setCurrentFile(path);
    showCaption(false);
    // The caption shows the file unchanged, so the key does too: the editor reports the
    // load itself as a change, which marked the previous file.
    setQuickSaveEnabled(false);
}

void DocumentCommands::saveDocumentAs()
{
    const QString path = askForFile(true);
    if (path.isEmpty())
        return;
    if (!m_form->HTMLed1->SaveFile(path, false)) {
        // Nothing was written: the document keeps its old file and state.
        MsgBox(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden.").arg(path), Prompt::Buttons::Ok,
               Prompt::Icon::Critical);
        return;
    }
    // The new path is adopted only once the file is written; from here on quickSave writes to it
    // without asking.
    setCurrentFile(path);
    showCaption(false);
    setQuickSaveEnabled(false);
}

void DocumentCommands::quickSave()
{
    const QString path = currentFile();
    // Without a path there is nothing to overwrite. The command then ends silently and does not
    // fall back to saveDocumentAs.
    if (path.isEmpty())
        return;
    if (!m_form->HTMLed1->SaveFile(path, false)) {
        // The edits are still unsaved: keep the "*" and the button.
        MsgBox(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden.").arg(path), Prompt::Buttons::Ok,
               Prompt::Icon::Critical);
        return;
    }
    showCaption(false);
    setQuickSaveEnabled(false);
}

void DocumentCommands::deleteFolderFiles(const QString &folder)
{
    // Regular files only: links are skipped (never followed), subfolders left alone.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    bool any = false;
    std::optional<RuntimeError> failure;
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        // Set before the removal is tried, so a folder whose only file cannot be deleted reports
        // error 75 and not "file not found".
        any = true;
        // The removal stands first in the condition so that it runs for each file even after a
        // failure. With a, b and c, where b and c cannot be deleted, a is removed and the error
        // names b, the first one that failed.
        if (!QFile::remove(entry.absoluteFilePath()) && !failure)
            failure = RuntimeError(RuntimeError::PathFileAccess,
                                   RuntimeError::pathFileAccess().description + ": " + entry.absoluteFilePath());
    }
    // Thrown after the loop so that one stubborn file does not keep the others from being deleted.
    if (failure)
        throw *failure;
    // A folder that does not exist gives an empty list and so ends here too.
    if (!any)
        throw RuntimeError::fileNotFound();
}

void DocumentCommands::quitFromToolbar()
{
    if (m_form->refuseWhileBusy())
        return;
    if (MsgBox(QStringLiteral("Wollen Sie das Programm wirklich beenden?"), Prompt::Buttons::YesNo,
               Prompt::Icon::Question, QStringLiteral("Programm beenden"))
        != Prompt::Answer::Yes)
        return;
    try {
        // The images folder is emptied before the windows are unloaded, so that a failure can
        // still stop the quitting.
        deleteFolderFiles(ProgramFolder::file("images"));
    } catch (const RuntimeError &e) {
        // "File not found" only means that there was nothing to delete, so quitting goes on. Any
        // other error is shown and the program stays open, though the files deleted before it are
        // gone.
        if (e.number != RuntimeError::FileNotFound) {
            MsgBox(QStringLiteral("Fehlernummer: ") + QString::number(e.number) + "\r\r"
                       + QStringLiteral("Beschreibung: ") + "\r" + e.description,
                   Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Fehler / Error"));
            return;
        }
    }
    UnloadAllForms();
}

QString DocumentCommands::helpStartPage()
{
    // The shipped copy first: it is current after an upgrade, the seeded one may not be.
    const QString shipped = ProgramFolder::resourceFolder() + "/help/index.html";
    // The shipped page is returned only if it is there. The second path is returned without such a
    // test, and openHelp reports it if it cannot be opened.
    if (QFileInfo(shipped).isFile())
        return shipped;
    return ProgramFolder::file("help/index.html");
}

void DocumentCommands::openHelp()
{
    try {
        const QString page = helpStartPage();
        if (!ShellExecuteFile(page, 1, QStringLiteral("open")))
            MsgBox(QStringLiteral("Die Hilfe konnte nicht geöffnet werden:\r%1\r\rBitte prüfen Sie, ob die Datei "
                                  "vorhanden und ein Web-Browser installiert ist.")
                       .arg(page),
                   Prompt::Buttons::Ok, Prompt::Icon::Warning);
    } catch (const RuntimeError &e) {
        // These two errors end the command without a message; the others go to the error report.
        if (e.number != RuntimeError::TypeMismatch && e.number != RuntimeError::PathFileAccess)
            ShowErrorReport(e, QStringLiteral("Form1"));
    }
}

void DocumentCommands::openForum()
{
    const QString address = Product::ForumPageAddress();
    // The result follows the convention of ShellExecute on Windows: values up to 32 are errors, so
    // 33 is the first success.
    if (CallWebsite(address) <= 32)
        MsgBox(QStringLiteral("Die Forumsseite konnte nicht geöffnet werden:\r%1\r\rBitte prüfen Sie, ob ein "
                              "Web-Browser installiert ist.")
                   .arg(address),
               Prompt::Buttons::Ok, Prompt::Icon::Warning);
}

void DocumentCommands::checkSubscriptions()
{
    // The check adds and deletes rows that a send run may be walking.
    if (m_form->refuseWhileBusy())
        return;
    // If the window could not be opened, no check has taken place and the list is not saved.
    if (!openHookedWindow(Form1::windowHooks().openSubscriptionCheck, "anabmeldung1", m_form))
        return;
    if (isUnloadingAllForms())
        return;
    // Saved after the window has closed, so that the rows it added or deleted are in the file.
    m_form->recipientList()->SaveRecipientList();
}

QString DocumentCommands::updatesThroughPackageText()
{
    return QStringLiteral("Für diese Installation gibt es kein eigenes Update-Modul.\r\r"
                          "Neue Versionen von Orvane-Newsletter erhalten Sie über die Paketverwaltung "
                          "Ihres Systems.");
}

QString DocumentCommands::updaterPath()
{
    const QString install = ProgramFolder::installFolder();
    // Never start anything from the writable data folder.
    const QString canonicalInstall = QFileInfo(install).canonicalFilePath();
    // Both paths are compared in canonical form, so links and ".." make no difference: if the data
    // folder is a link to the install folder, the two are equal and no updater is offered. The
    // canonical path of a folder that does not exist is empty, which ends the search as well.
    if (canonicalInstall.isEmpty() || canonicalInstall == QFileInfo(ProgramFolder::path()).canonicalFilePath())
        return {};
    const QFileInfo updater(install + "/orvane-newsletter-update");
    // A file that is present but not executable counts as no updater, and onlineUpdate then shows
    // the package text.
    return updater.isFile() && updater.isExecutable() ? updater.absoluteFilePath() : QString();
}

void DocumentCommands::onlineUpdate()
{
    if (m_form->refuseWhileBusy())
        return;
    // Updates come through the package; an updater runs only when one is installed,
    // and without one the program must not close for nothing.
    const QString updater = updaterPath();
    if (updater.isEmpty()) {
        MsgBox(updatesThroughPackageText(), Prompt::Buttons::Ok, Prompt::Icon::Information,
               QStringLiteral("Online-Update"));
        return;
    }
    const QString question = QStringLiteral("Um das Update-Modul nun aufzurufen, wird das Programm\r"
                                            "für diesen Vorgang kurz geschlossen.\r"
                                            "\r"
                                            "Wenn ein Update vorhanden ist, wird dieses direkt installiert\r"
                                            "und das Hauptprogramm wird anschließend wieder aufgerufen.\r"
                                            "\r"
                                            "Bitte sichern Sie zurvor Ihre eingegebenen Daten.\r"
                                            "\r"
                                            "Soll das Update-Modul nun aufgerufen werden?");
    if (MsgBox(question, Prompt::Buttons::YesNo, Prompt::Icon::Information, QStringLiteral("Online-Update"))
        != Prompt::Answer::Yes)
        return;
    // The updater is started while this program is still running; the windows are unloaded right
    // after it.
    StartProgram(updater);
    UnloadAllForms();
}
