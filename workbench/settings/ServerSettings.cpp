/*
 * Moves the mail and image-upload settings between the boxes of Form1 and two sections of the
 * settings store, and answers the clicks of the related tabs. Loading copies each stored value
 * into its box and saving goes the other way, with passwords passing through StoredPassword in
 * both directions. m_emailPassword and m_uploadPassword carry what a load could not reveal over to
 * the next save, so a save relies on the load before it. m_writeFailed is reset by each section
 * save and read afterwards by saveTab2 and saveTab3 to choose the message.
 */
#include "workbench/settings/ServerSettings.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/settings/absenderliste.h"

#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/RuntimeError.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "common/VbConvert.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpOption.h"

#include <QDir>

namespace {

const QString kEmail = QStringLiteral("EMail");
const QString kUpload = QStringLiteral("Bilder_FTP");

// One statement of the load: errors 13 and 75 skip it, the next one still runs.
template <class F>
void step(F &&statement)
{
    runPassingOver13And75(std::forward<F>(statement));
}

}

// Unreadable is the one kind told apart; for the others the revealed text goes to the box. At most
// one of the two fields is therefore filled.
StoredPassword StoredPassword::fromStored(const QString &stored)
{
    const SecretProtection::Revealed r = SecretProtection::reveal(stored);
    if (r.kind == SecretProtection::Kind::Unreadable)
        return {QString(), stored};
    return {r.text, QString()};
}

// An empty box yields the kept stored text: emptying a readable password stores "", while an
// unreadable one survives. A typed text goes through protect, and an empty result from it counts
// as failure, so that callers can tell it from a wanted "".
std::optional<QString> StoredPassword::toStored(const QString &boxText) const
{
    if (boxText.isEmpty())
        return unreadable;  // "" when there is nothing to keep
    const QString stored = SecretProtection::protect(boxText);
    if (stored.isEmpty())
        return std::nullopt;
    return stored;
}

// The form becomes the QObject parent and so deletes this object. Its controls must already exist,
// since the connects below read their pointers.
ServerSettings::ServerSettings(Form1 *form) : QObject(form), m_form(form)
{
    // Check-box clicks go straight to the form's own row methods. LoadEmailSection and
    // ApplySenderProfile call applyAuthRow themselves after setting the box.
    connect(m_form->chkSMTPAUTH, &xpCheck::Click, m_form, &Form1::applyAuthRow);
    connect(m_form->ZIPCheck1, &xpCheck::Click, m_form, &Form1::applyZipRow);
    connect(m_form->Command3, &moxCommand3::Click, this, &ServerSettings::saveTab2);
    connect(m_form->Command5, &moxCommand3::Click, this, &ServerSettings::saveTab3);
    connect(m_form->xpOption1, &xpOption::Click, this, &ServerSettings::archiveOptionClicked);
    connect(m_form->Command8, &moxCommand3::Click, this, &ServerSettings::openArchiveFolder);
    connect(m_form->txtServerPfad, &moxText::ButtonClick, this, &ServerSettings::showServerPathHelp);
    connect(m_form->txtHTTPPfad, &moxText::ButtonClick, this, &ServerSettings::showHttpPathHelp);
    // The sender profiles; the file menu's "absende" opens them too (Form1Commands).
    connect(m_form->Command7, &moxCommand3::Click, this, [this] { absenderliste::showModal(m_form); });
}

// The one source of the path, so that the folder created by the option is the one the button
// opens.
QString ServerSettings::archiveFolder() { return ProgramFolder::file(QStringLiteral("archiv")); }

void ServerSettings::LoadSettings()
{
    LoadEmailSection();
    LoadImageUploadSection();
}

void ServerSettings::LoadEmailSection()
{
    Form1 *f = m_form;
    step([&] { f->txtName->setText(Settings::get(kEmail, "Name")); });
    step([&] { f->txtFirma->setText(Settings::get(kEmail, "Firma")); });
    step([&] { f->txtEmail->setText(Settings::get(kEmail, "Mail")); });
    step([&] { f->txtSMTPServer->setText(Settings::get(kEmail, "SMTP")); });
    // An empty port shows as 25. Saving writes the box text, so 25 reaches the store with the next
    // save unless the user changes it.
    step([&] {
        f->txtSMTPPort->setText(Settings::get(kEmail, "SMTP_Port"));
        if (f->txtSMTPPort->Text().isEmpty())
            f->txtSMTPPort->setText(QStringLiteral("25"));
    });
    // Not a whole number (nothing saved yet): the box stays as designed.
    step([&] { f->chkSMTPAUTH->setValue(VbConvert::toIntStrict(Settings::get(kEmail, "Auth"))); });
    // Runs outside step and after the check box was set or skipped, so the row follows the value
    // the box really has, even when the stored text was not a number.
    f->applyAuthRow();
    step([&] { f->txtUserName->setText(Settings::get(kEmail, "User")); });
    // The member is filled before the box, because SaveEmailSection later needs its unreadable
    // part to keep a password that shows as "".
    step([&] {
        m_emailPassword = StoredPassword::fromStored(Settings::get(kEmail, "Passwort"));
        f->txtPasswort->setText(m_emailPassword.shown);
    });
}

void ServerSettings::LoadImageUploadSection()
{
    Form1 *f = m_form;
    step([&] { f->txtServer->setText(Settings::get(kUpload, "Server")); });
    step([&] { f->txtUser->setText(Settings::get(kUpload, "User")); });
    step([&] {
        m_uploadPassword = StoredPassword::fromStored(Settings::get(kUpload, "Passwort"));
        f->txtPass->setText(m_uploadPassword.shown);
    });
    step([&] { f->txtPassive->setText(Settings::get(kUpload, "Mode")); });
    step([&] { f->txtTransfer->setText(Settings::get(kUpload, "Transfer")); });
    step([&] { f->txtServerPfad->setText(Settings::get(kUpload, "ServerPfad")); });
    step([&] { f->txtHTTPPfad->setText(Settings::get(kUpload, "HTTPPfad")); });
}

bool ServerSettings::SaveEmailSection()
{
    Form1 *f = m_form;
    // The flag must speak of this save alone. put only ever raises it, so one failed key marks the
    // whole save while the remaining keys are still tried.
    m_writeFailed = false;
    auto put = [this](const QString &section, const char *key, const QString &value) {
        if (!Settings::set(section, key, value))
            m_writeFailed = true;
    };
    // Protect first: a password that cannot be protected leaves the stored one alone.
    const std::optional<QString> password = m_emailPassword.toStored(f->txtPasswort->Text());
    put(kEmail, "Name", f->txtName->Text());
    put(kEmail, "Firma", f->txtFirma->Text());
    put(kEmail, "Mail", f->txtEmail->Text());
    put(kEmail, "SMTP", f->txtSMTPServer->Text());
    put(kEmail, "SMTP_Port", f->txtSMTPPort->Text());
    put(kEmail, "Auth", QString::number(f->chkSMTPAUTH->Value()));
    put(kEmail, "User", f->txtUserName->Text());
    // The seven other keys are written by now. Returning here also leaves
    // m_emailPassword.unreadable as it was, so a later save with an empty box can still write it
    // back.
    if (!password)
        return false;
    put(kEmail, "Passwort", *password);
    // A typed password replaces what could not be read.
    if (!f->txtPasswort->Text().isEmpty())
        m_emailPassword.unreadable.clear();
    return true;
}

// False means only that the password could not be protected; failed writes show in m_writeFailed
// instead. The password is written or skipped midway, and the keys after it are written in both
// cases.
bool ServerSettings::SaveImageUploadSection()
{
    Form1 *f = m_form;
    m_writeFailed = false;
    auto put = [this](const QString &section, const char *key, const QString &value) {
        if (!Settings::set(section, key, value))
            m_writeFailed = true;
    };
    const std::optional<QString> password = m_uploadPassword.toStored(f->txtPass->Text());
    put(kUpload, "Server", f->txtServer->Text());
    put(kUpload, "User", f->txtUser->Text());
    if (password)
        put(kUpload, "Passwort", *password);
    put(kUpload, "Mode", f->txtPassive->Text());
    put(kUpload, "Transfer", f->txtTransfer->Text());
    put(kUpload, "ServerPfad", f->txtServerPfad->Text());
    put(kUpload, "HTTPPfad", f->txtHTTPPfad->Text());
    if (!password)
        return false;
    // Once a typed password has taken its place, the old unreadable text must go, or a later save
    // with an empty box would bring it back instead of storing "".
    if (!f->txtPass->Text().isEmpty())
        m_uploadPassword.unreadable.clear();
    return true;
}

// SaveEmailSection reads the boxes, so they are filled first. m_emailPassword must be replaced as
// well: otherwise a profile with an empty password would be stored with the unreadable password of
// the settings loaded before.
bool ServerSettings::ApplySenderProfile(const SenderRecord &profile, const StoredPassword &profilePassword)
{
    Form1 *f = m_form;
    f->txtName->setText(profile.name);
    f->txtFirma->setText(profile.firma);
    f->txtEmail->setText(profile.email);
    f->txtSMTPServer->setText(profile.smtp_server);
    f->txtSMTPPort->setText(profile.port);
    // Only the exact text "1" ticks the box; "", "0" and "true" all give 0.
    f->chkSMTPAUTH->setValue(profile.auth == QLatin1String("1") ? 1 : 0);
    f->applyAuthRow();
    f->txtUserName->setText(profile.username);
    f->txtPasswort->setText(profile.passwort);
    // The profile's unreadable password travels into the section as it was stored.
    m_emailPassword = {profile.passwort, profile.passwort.isEmpty() ? profilePassword.unreadable : QString()};
    if (SaveEmailSection())
        return true;
    reportPasswordNotProtected();
    return false;
}

void ServerSettings::reportPasswordNotProtected()
{
    MsgBox(QStringLiteral("Das Passwort konnte nicht geschützt gespeichert werden. Die übrigen Einstellungen "
                          "wurden gespeichert, das Passwort nicht."),
           Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Einstellungen"));
}

void ServerSettings::saveTab2()
{
    const bool protectedOk = SaveEmailSection();
    // The write failure is tested first because the password message says the other settings were
    // saved, which would not hold in that case.
    if (m_writeFailed) {
        reportSettingsNotWritten();
        return;
    }
    if (!protectedOk) {
        reportPasswordNotProtected();
        return;
    }
    MsgBox(QStringLiteral("Die Einstellungen wurden gespeichert."), Prompt::Buttons::Ok, Prompt::Icon::Information,
           QStringLiteral("Einstellungen"));
}

void ServerSettings::saveTab3()
{
    const bool protectedOk = SaveImageUploadSection();
    // Same order of checks as in saveTab2, for the same reason.
    if (m_writeFailed) {
        reportSettingsNotWritten();
        return;
    }
    if (!protectedOk) {
        reportPasswordNotProtected();
        return;
    }
    MsgBox(QStringLiteral("Die Einstellungen wurden gespeichert."), Prompt::Buttons::Ok, Prompt::Icon::Information,
           QStringLiteral("Einstellungen"));
}

void ServerSettings::reportSettingsNotWritten()
{
    MsgBox(QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\r\r"
                          "Bitte prüfen Sie Speicherplatz und Schreibrechte des Einstellungsordners:\r")
               + Settings::rootFolder(),
           Prompt::Buttons::Ok, Prompt::Icon::Critical, QStringLiteral("Einstellungen"));
}

// Creates the folder only if the option is on after the click; nothing here removes it again.
// mkdir makes a single level, so the parent folder must exist.
void ServerSettings::archiveOptionClicked()
{
    // An existing folder or one that cannot be made is passed over without a word.
    if (m_form->xpOption1->Value())
        QDir().mkdir(archiveFolder());
}

// Opens the folder without creating it; that is left to archiveOptionClicked.
void ServerSettings::openArchiveFolder() { ShellExecuteFile(archiveFolder(), 1, QStringLiteral("open")); }

// The example here is a path on the upload server, while showHttpPathHelp asks for the web address
// of the same pictures.
void ServerSettings::showServerPathHelp()
{
    MsgBox(QStringLiteral("Geben Sie hier den Pfad auf Ihrem Server zum Verzeichnis\r"
                          "an, in welches Ihre Bilder geladen werden sollen.\r\rZ. B.:\r\rhtml/bilder/"),
           Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Hilfe"));
}

void ServerSettings::showHttpPathHelp()
{
    MsgBox(QStringLiteral("Geben Sie hier den Pfad bzw. die URL zum Verzeichnis\r"
                          "mit den abgelegten Bildern an.\r\rZ. B.:\r\rhttp://www.ihre-domain.de/bilder/"),
           Prompt::Buttons::Ok, Prompt::Icon::Information, QStringLiteral("Hilfe"));
}
