/*
 * Edits one template file in an HTML editor and writes it back when the window closes.
 * loadTemplate settles the file name and records in m_source how the reading went; writeBack uses
 * that state to write, to ask first or to leave the file alone. Normal closing passes through
 * done, which can keep the window open after a failed write, while a program-wide unload passes
 * through aboutToUnload, which cannot.
 */
#include "workbench/compose/TemplateEditor.h"

#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/Twips.h"
#include "common/VbConvert.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxText.h"
#include "workbench/layout/resize.h"
#include "workbench/mainwindow/Form1.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The editor's transfer type 2 is binary: a template's pictures go up unchanged.
const QString kTransferBinary = QStringLiteral("nb_Binary");

// Messages show the bare name, so "a/b.html" appears as "b.html".
QString fileName(const QString &relative) { return QFileInfo(relative).fileName(); }

}

TemplateEditor::TemplateEditor(const QString &name, const QString &caption, QSize designClient, Form1 *form,
                               QWidget *parent)
    : QDialog(parent), m_form(form ? form : existingForm<Form1>())
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(twipsToPixels(designClient.width()), twipsToPixels(designClient.height()));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    HTMLed1 = new HTMLed(this);
    HTMLed1->setObjectName(QStringLiteral("HTMLed1"));
}

TemplateEditor::~TemplateEditor() = default;

void TemplateEditor::setUpEditor()
{
    HTMLed1->setGeometry(0, 0, width(), height());
    HTMLed1->setVisible(true);
    HTMLed1->setImageFolder(ProgramFolder::file(QStringLiteral("images/")));
    HTMLed1->setLanguageFile(ProgramFolder::file(QStringLiteral("language/nBitHTML-German.xml")));
    // Without a main window there are no upload values to copy; the editor still has its folders
    // and can be used.
    if (!m_form)
        return;
    // Tab 3 as it stands now, saved or not.
    HTMLed1->setFtpServer(m_form->txtServer->Text());
    HTMLed1->setFtpServerPath(m_form->txtServerPfad->Text());
    try {
        HTMLed1->setFtpPassive(VbConvert::toBoolStrict(m_form->txtPassive->Text()));
    } catch (const RuntimeError &) {
        // Not a truth value (nothing chosen yet): the editor keeps its default.
    }
    HTMLed1->setFtpPassword(m_form->txtPass->Text());
    HTMLed1->setFtpHttpPath(m_form->txtHTTPPfad->Text());
    HTMLed1->setFtpTransferType(kTransferBinary);
    HTMLed1->setFtpUser(m_form->txtUser->Text());
}

void TemplateEditor::runModal(TemplateEditor *window)
{
    // Loaded as it is about to show, once the opener has given the part key.
    window->loadTemplate();
    // The load above has already moved m_source away from NotLoaded, so showEvent does not load a
    // second time. The window is gone once this returns.
    execAndDelete(window);
}

void TemplateEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once only: the window is shown again after each of the editor's own
    // dialogs, and loading then would throw the user's edits away.
    if (m_source == Source::NotLoaded)
        loadTemplate();
}

void TemplateEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    resize::ResizeForm(this);
}

void TemplateEditor::loadTemplate()
{
    m_file = templateFile();
    const QString relative = m_file;
    if (relative.isEmpty()) {
        // Leaving NotLoaded keeps showEvent from trying again at each showing. Nothing is written
        // later, because writeBack stops at an empty file name.
        m_source = Source::Missing;
        return;
    }
    const QString path = ProgramFolder::file(relative);
    if (!QFileInfo::exists(path)) {
        // Written on closing, from the empty editor.
        m_source = Source::Missing;
        HTMLed1->setModified(false);
        return;
    }
    m_source = HTMLed1->LoadFile(path, false) ? Source::Read : Source::Unreadable;
    // Loading may itself count as a change. The flag is cleared so that isModified in writeBack
    // tells of edits made after it.
    HTMLed1->setModified(false);
    if (m_source == Source::Unreadable)
        MsgBox(QStringLiteral("Die Vorlage \"%1\" konnte nicht gelesen werden. Sie wird beim Schließen des Fensters "
                              "nicht überschrieben, solange Sie hier nichts eingeben.")
                   .arg(fileName(relative)),
               Prompt::Buttons::Ok, Prompt::Icon::Warning, QStringLiteral("Vorlage öffnen"));
}

// True means that the window may close, not that the file was written. A template that was read,
// or was missing, is written even without edits, so closing creates a missing file.
bool TemplateEditor::writeBack(bool mayStayOpen)
{
    const QString relative = m_file;
    // A window that never showed has loaded nothing that could be written back.
    if (m_writtenBack || relative.isEmpty() || m_source == Source::NotLoaded)
        return true;
    if (m_source == Source::Unreadable) {
        // The editor does not show what the file holds, so without edits the file on disk is left
        // as it is.
        if (!HTMLed1->isModified())
            return true;
        const QString question =
            QStringLiteral("Die Vorlage \"%1\" konnte beim Öffnen nicht gelesen werden.\r\r"
                           "Soll sie durch den jetzigen Inhalt des Editors ersetzt werden?")
                .arg(fileName(relative));
        // "No" is the default answer; it closes the window, drops the edits and keeps the file.
        if (MsgBox(question, Prompt::Buttons::YesNo, Prompt::Icon::Question, QStringLiteral("Vorlage speichern"),
                   Prompt::Answer::No)
            != Prompt::Answer::Yes)
            return true;
    }
    if (HTMLed1->SaveFile(ProgramFolder::file(relative), false)) {
        // Set only on success: a later call then writes nothing, while a failed attempt can be
        // repeated at the next closing.
        m_writtenBack = true;
        return true;
    }
    const QString failure = QStringLiteral("Die Vorlage \"%1\" konnte nicht gespeichert werden (kein Schreibrecht "
                                           "im Ordner oder Datenträger voll). Die bisherige Datei bleibt unverändert.")
                                .arg(fileName(relative));
    // During an unload the window cannot stay, so the failure is only reported.
    if (!mayStayOpen) {
        MsgBox(failure, Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Vorlage speichern"));
        return true;
    }
    const QString question = failure
                             + QStringLiteral("\r\rSoll das Fenster trotzdem geschlossen werden? Der Inhalt des "
                                              "Editors geht dann verloren. Mit \"Nein\" bleibt es offen, und Sie "
                                              "können den Inhalt kopieren oder es erneut versuchen.");
    // "Yes" gives true and the window closes without saving; "No", the default, gives false and
    // done keeps it open.
    return MsgBox(question, Prompt::Buttons::YesNo, Prompt::Icon::Critical, QStringLiteral("Vorlage speichern"),
                  Prompt::Answer::No)
           == Prompt::Answer::Yes;
}

// Returning before QDialog::done leaves the modal loop running, which is what keeps the window on
// the screen.
void TemplateEditor::done(int result)
{
    // Every way of closing (title bar, Escape) ends here; UnloadAllForms has
    // written back in aboutToUnload already.
    if (!isUnloadingAllForms() && !writeBack(true))
        return;
    QDialog::done(result);
}

// The result can be ignored, because with false writeBack returns true on each of its paths. It
// may still ask whether to replace an unreadable template.
void TemplateEditor::aboutToUnload() { writeBack(false); }
