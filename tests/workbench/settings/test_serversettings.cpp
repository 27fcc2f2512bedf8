/*
 * Drives the settings tabs of the main window through its real widgets and checks what reaches the
 * settings store, what a restart brings back and what the user is told. A test fills boxes, clicks
 * Command3 (section EMail) or Command5 (section Bilder_FTP), then reads Settings directly or calls
 * start() to load a new window from the stored values. Stored values outlive the window, so what
 * one step saves is the starting point of the next. Message boxes are collected in m_prompt and
 * launched targets in m_opened, so nothing waits for a user. The StoredPassword test checks the
 * password rules on their own, without a window.
 */
#include "workbench/mainwindow/Form1.h"
#include "workbench/settings/ServerSettings.h"

#include "tests/support/ScriptedPrompt.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "common/Shell.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpOption.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

// The editor's script lives in a static library's resources; nothing else pulls them in.
static void initEditorResources() { Q_INIT_RESOURCE(htmled); }

namespace {

class ServerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initEditorResources();
        // The launcher captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        setShellLauncher([this](const ShellCall &c) {
            m_opened.append(c.target);
            return true;
        });
        // A fatal failure inside start() also fails SetUp, and gtest then skips the test body
        // instead of running it on a missing window.
        start();
    }
    void TearDown() override
    {
        m_form.reset();
        setShellLauncher({});
    }

    // A program start: a fresh main window through its normal load.
    void start()
    {
        // The old window must go first. make_unique builds its object before the assignment frees
        // the old one, so without this line two main windows would exist for a moment, which is no
        // restart.
        m_form.reset();
        m_form = std::make_unique<Form1>();
        m_form->ensureLoaded();
        ASSERT_NE(m_form->serverSettings(), nullptr);
    }

    Form1 &form() { return *m_form; }
    // Not simply the opposite of authRowDisabled(): a row with only some of its four widgets
    // enabled fails both checks, so a half-switched row is noticed either way.
    bool authRowEnabled() const
    {
        return m_form->txtUserName->isEnabled() && m_form->txtPasswort->isEnabled() && m_form->Label1[4]->isEnabled()
               && m_form->Label1[5]->isEnabled();
    }
    bool authRowDisabled() const
    {
        return !m_form->txtUserName->isEnabled() && !m_form->txtPasswort->isEnabled()
               && !m_form->Label1[4]->isEnabled() && !m_form->Label1[5]->isEnabled();
    }
    // Reads the raw file rather than going through Settings, to show what really lies on disk. A
    // file that cannot be opened gives an empty string.
    QString settingsFileText() const
    {
        QFile f(Settings::filePath(Settings::kAppName));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A protected value that this user's key can no longer reveal.
    static QString foreignProtected()
    {
        // The order matters: this value is bound to the present key, then the key file is removed,
        // and the second protect() is called only so that a different key takes its place. Its
        // result is dropped.
        const QString stored = SecretProtection::protect(QStringLiteral("fremd"));
        QFile::remove(SecretProtection::keyFilePath());
        SecretProtection::protect(QStringLiteral("neuer Schlüssel"));
        return stored;
    }

    // Members are built in this order and destroyed in reverse, so the environment and the prompt
    // are in place before a window exists and outlast it.
    TestEnvironment m_env;
    ScriptedPrompt m_prompt;
    std::unique_ptr<Form1> m_form;
    QStringList m_opened;
};

// One save and restart of tab 2. The port has three fields because what is typed, stored and shown
// later can differ: an empty box is stored as empty text, yet the next start shows 25.
struct EmailCase {
    const char *label;
    int auth;
    const char *port;
    const char *password;
    const char *storedAuth;
    const char *storedPort;
    const char *portAfterRestart;
};

}

TEST_F(ServerSettingsTest, Tab2SaveAndRestart)
{
    // The texts are chosen to be awkward: a semicolon and umlauts in the passwords, and a port of
    // letters with blanks around it, which must be kept untrimmed and unchecked.
    const EmailCase cases[] = {
        {"auth ticked", 1, "587", "geheim;1", "1", "587", "587"},
        {"auth unticked, empty port", 0, "", "", "0", "", "25"},
        {"port not validated", 1, " abc ", "Ä ö", "1", " abc ", " abc "},
    };
    // The cases share one store, and each begins with the values the case before it left behind.
    // Therefore every box is set again, even those whose text does not vary.
    for (const EmailCase &c : cases) {
        SCOPED_TRACE(c.label);
        form().txtName->setText(QStringLiteral(" Anna Muster "));
        form().txtFirma->setText(QString());
        form().txtEmail->setText(QStringLiteral("anna@example.org"));
        form().txtSMTPServer->setText(QStringLiteral("smtp.example.org"));
        form().txtSMTPPort->setText(QString::fromUtf8(c.port));
        form().chkSMTPAUTH->setValue(c.auth);
        form().txtUserName->setText(QStringLiteral("anna"));
        form().txtPasswort->setText(QString::fromUtf8(c.password));
        // Drops the message of the previous case, so that the count below belongs to this click
        // alone.
        m_prompt.clear();
        form().Command3->click();

        // ASSERT rather than EXPECT, because the next lines read records[0], which an empty list
        // does not have.
        ASSERT_EQ(m_prompt.records.size(), 1);
        EXPECT_EQ(m_prompt.records[0].message.title, "Einstellungen");
        EXPECT_EQ(m_prompt.records[0].message.text, "Die Einstellungen wurden gespeichert.");
        EXPECT_EQ(m_prompt.records[0].message.icon, Prompt::Icon::Information);
        EXPECT_EQ(Settings::get("EMail", "Name"), " Anna Muster ");
        EXPECT_EQ(Settings::get("EMail", "Firma"), "");
        EXPECT_EQ(Settings::get("EMail", "Mail"), "anna@example.org");
        EXPECT_EQ(Settings::get("EMail", "SMTP"), "smtp.example.org");
        EXPECT_EQ(Settings::get("EMail", "SMTP_Port"), c.storedPort);
        EXPECT_EQ(Settings::get("EMail", "Auth"), c.storedAuth);
        EXPECT_EQ(Settings::get("EMail", "User"), "anna");
        const QString password = QString::fromUtf8(c.password);
        // An empty password has to be left out: contains() is true for an empty search text, so
        // the check on the file would fail for no reason.
        if (!password.isEmpty()) {
            EXPECT_TRUE(SecretProtection::isProtected(Settings::get("EMail", "Passwort")));
            EXPECT_FALSE(settingsFileText().contains(password));
        }

        // From here the values come from the store, not from the boxes filled above, since those
        // went with the old window.
        start();
        EXPECT_EQ(form().txtName->Text(), " Anna Muster ");
        EXPECT_EQ(form().txtSMTPPort->Text(), c.portAfterRestart);
        EXPECT_EQ(form().chkSMTPAUTH->Value(), c.auth);
        EXPECT_TRUE(c.auth ? authRowEnabled() : authRowDisabled());
        EXPECT_EQ(form().txtPasswort->Text(), password);
    }
}

TEST_F(ServerSettingsTest, StoredAuthValuesAtLoad)
{
    struct Case {
        const char *stored;
        // A number other than 0 ticks the box, so "2" reads back as 1, while empty text and "ja"
        // leave it unticked.
        int value;
    } cases[] = {{"1", 1}, {"0", 0}, {"", 0}, {"ja", 0}, {"2", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::set("EMail", "Auth", QString::fromUtf8(c.stored));
        // Serves as a marker: if a bad Auth value stopped the whole load, this text would not
        // reach its box.
        Settings::set("EMail", "User", QStringLiteral("after the failing step"));
        start();
        EXPECT_EQ(form().chkSMTPAUTH->Value(), c.value);
        EXPECT_TRUE(c.value ? authRowEnabled() : authRowDisabled());
        // A stored text that is no number skips only its own step.
        EXPECT_EQ(form().txtUserName->Text(), "after the failing step");
        EXPECT_TRUE(m_prompt.records.isEmpty());
    }
}

// Follows a stored password through three states: old clear text, a value whose key is lost, and a
// newly typed one that takes its place.
TEST_F(ServerSettingsTest, OldClearAndUnreadablePasswords)
{
    // Old clear values still load and are protected at the next save.
    Settings::set("EMail", "Passwort", QStringLiteral("altklar"));
    Settings::set("Bilder_FTP", "Passwort", QStringLiteral("ftpklar"));
    start();
    EXPECT_EQ(form().txtPasswort->Text(), "altklar");
    EXPECT_EQ(form().txtPass->Text(), "ftpklar");
    // Both saves run without any typing, so an unchanged clear value must be protected too, not
    // just an edited one.
    form().Command3->click();
    form().Command5->click();
    EXPECT_TRUE(SecretProtection::isProtected(Settings::get("EMail", "Passwort")));
    EXPECT_TRUE(SecretProtection::isProtected(Settings::get("Bilder_FTP", "Passwort")));
    EXPECT_FALSE(settingsFileText().contains("altklar"));
    EXPECT_FALSE(settingsFileText().contains("ftpklar"));

    // A value made with another key shows empty and is kept exactly as stored.
    const QString foreign = foreignProtected();
    Settings::set("EMail", "Passwort", foreign);
    Settings::set("Bilder_FTP", "Passwort", foreign);
    start();
    EXPECT_EQ(form().txtPasswort->Text(), "");
    EXPECT_EQ(form().txtPass->Text(), "");
    // The boxes are empty here although something is stored. Writing the boxes back as they are
    // would wipe a value that might become readable again with its old key.
    form().Command3->click();
    form().Command5->click();
    EXPECT_EQ(Settings::get("EMail", "Passwort"), foreign);
    EXPECT_EQ(Settings::get("Bilder_FTP", "Passwort"), foreign);

    // A newly typed password replaces it.
    form().txtPasswort->setText(QStringLiteral("neu"));
    form().Command3->click();
    start();
    EXPECT_EQ(form().txtPasswort->Text(), "neu");
}

TEST_F(ServerSettingsTest, Tab3SaveAndRestart)
{
    // First start: every box of tab 3 empty, the design "http://" replaced too.
    EXPECT_EQ(form().txtServer->Text(), "");
    EXPECT_EQ(form().txtPassive->Text(), "");
    EXPECT_EQ(form().txtTransfer->Text(), "");
    EXPECT_EQ(form().txtHTTPPfad->Text(), "");
    // The port box belongs to tab 2 and is the exception among these checks: with nothing stored
    // it shows its default.
    EXPECT_EQ(form().txtSMTPPort->Text(), "25");
    form().Command5->click();
    // m_prompt was not cleared before, so a count of one also proves that loading the window
    // showed no message.
    ASSERT_EQ(m_prompt.records.size(), 1);
    EXPECT_EQ(m_prompt.records[0].message.title, "Einstellungen");
    EXPECT_EQ(m_prompt.records[0].message.text, "Die Einstellungen wurden gespeichert.");
    for (const char *key : {"Server", "User", "Passwort", "Mode", "Transfer", "ServerPfad", "HTTPPfad"})
        EXPECT_EQ(Settings::get("Bilder_FTP", key), "") << key;

    form().txtServer->setText(QStringLiteral("ftp.example.org"));
    form().txtUser->setText(QStringLiteral("bild"));
    form().txtPass->setText(QStringLiteral("ftpgeheim"));
    // A list choice is stored as its text and not as its index: entry 1 is written as "False" here
    // and as "nb_ASCII" for the transfer list.
    form().txtPassive->setListIndex(1);
    form().txtTransfer->setListIndex(1);
    form().txtServerPfad->setText(QStringLiteral("html/bilder/"));
    form().txtHTTPPfad->setText(QStringLiteral("http://www.example.org/bilder/"));
    form().Command5->click();
    EXPECT_EQ(Settings::get("Bilder_FTP", "Mode"), "False");
    EXPECT_EQ(Settings::get("Bilder_FTP", "Transfer"), "nb_ASCII");
    EXPECT_FALSE(settingsFileText().contains("ftpgeheim"));
    // Tab 3's save writes nothing of tab 2.
    EXPECT_EQ(Settings::get("EMail", "SMTP_Port"), "");

    start();
    EXPECT_EQ(form().txtServer->Text(), "ftp.example.org");
    EXPECT_EQ(form().txtUser->Text(), "bild");
    EXPECT_EQ(form().txtPass->Text(), "ftpgeheim");
    EXPECT_EQ(form().txtPassive->Text(), "False");
    EXPECT_EQ(form().txtTransfer->Text(), "nb_ASCII");
    EXPECT_EQ(form().txtServerPfad->Text(), "html/bilder/");
    EXPECT_EQ(form().txtHTTPPfad->Text(), "http://www.example.org/bilder/");
}

TEST_F(ServerSettingsTest, RowsFollowTheirCheckBoxes)
{
    // Nothing is stored yet, so this is the state a first start gives: box unticked, row disabled.
    EXPECT_TRUE(authRowDisabled());
    form().chkSMTPAUTH->click();
    EXPECT_TRUE(authRowEnabled());
    form().chkSMTPAUTH->setValue(0);  // a change by the program too
    EXPECT_TRUE(authRowDisabled());

    // Compares each of the three widgets with the wanted state, so one that lags behind fails the
    // check in both directions.
    auto zipRow = [this](bool on) {
        return form().txtKB->isEnabled() == on && form().Label1[17]->isEnabled() == on
               && form().Label1[18]->isEnabled() == on;
    };
    EXPECT_TRUE(zipRow(false));
    form().ZIPCheck1->click();
    EXPECT_TRUE(zipRow(true));
    form().ZIPCheck1->click();
    EXPECT_TRUE(zipRow(false));
}

TEST_F(ServerSettingsTest, ArchiveOptionAndFolderButton)
{
    // Only the path is formed here. The folder itself must not exist yet, as its creation by
    // xpOption1 is what is tested.
    const QString archive = m_env.file("archiv");
    // No folder yet: the button opens nothing visible to the user and says nothing.
    form().Command8->click();
    EXPECT_TRUE(m_prompt.records.isEmpty());

    form().xpOption1->click();
    EXPECT_TRUE(QFileInfo(archive).isDir());
    // Moves the choice away, so that the next click selects xpOption1 anew and meets a folder that
    // is already there.
    form().xpOption2->click();
    form().xpOption1->click();  // the folder exists: still no message
    EXPECT_TRUE(m_prompt.records.isEmpty());

    // Forgets whatever the first click on the button may have launched; only the click with an
    // existing folder is counted.
    m_opened.clear();
    form().Command8->click();
    ASSERT_EQ(m_opened.size(), 1);
    // Comparing just the end keeps the check valid whether the target is a plain path or a URL.
    EXPECT_TRUE(m_opened[0].endsWith("/archiv")) << m_opened[0].toStdString();
    EXPECT_TRUE(m_prompt.records.isEmpty());
}

TEST_F(ServerSettingsTest, HelpBoxes)
{
    // The signal is emitted directly, which tests the window's reaction without needing the box's
    // small button. The order of the two lines fixes which record is which below.
    emit form().txtServerPfad->ButtonClick();
    emit form().txtHTTPPfad->ButtonClick();
    ASSERT_EQ(m_prompt.records.size(), 2);
    for (const auto &r : m_prompt.records) {
        EXPECT_EQ(r.message.title, "Hilfe");
        EXPECT_EQ(r.message.icon, Prompt::Icon::Information);
    }
    // The line breaks are lone carriage returns, so a change to "\n" would fail here.
    EXPECT_EQ(m_prompt.records[0].message.text,
              "Geben Sie hier den Pfad auf Ihrem Server zum Verzeichnis\r"
              "an, in welches Ihre Bilder geladen werden sollen.\r\rZ. B.:\r\rhtml/bilder/");
    // Only the beginning and the end are compared, which leaves the example address between them
    // open.
    EXPECT_TRUE(m_prompt.records[1].message.text.startsWith(
        "Geben Sie hier den Pfad bzw. die URL zum Verzeichnis\rmit den abgelegten Bildern an.\r\rZ. B.:\r\r"));
    EXPECT_TRUE(m_prompt.records[1].message.text.endsWith("/bilder/"));
}

TEST(StoredPassword, KeepsWhatCannotBeRevealed)
{
    TestEnvironment env;
    const QString mine = SecretProtection::protect(QStringLiteral("meins"));
    // Here stored is the value from the settings, shown is what the box displays after loading,
    // and box is its text at saving. With keepsStored the stored text must come back unchanged,
    // otherwise a protected form of the box text is expected.
    struct Case {
        QString stored;
        QString shown;
        QString box;
        bool keepsStored;
    };
    const Case cases[] = {
        {QString(), QString(), QString(), true},                          // nothing stored, nothing typed
        {QStringLiteral("klar"), QStringLiteral("klar"), QStringLiteral("klar"), false},
        {mine, QStringLiteral("meins"), QStringLiteral("meins"), false},
    };
    for (const Case &c : cases) {
        const StoredPassword p = StoredPassword::fromStored(c.stored);
        EXPECT_EQ(p.shown, c.shown);
        const auto stored = p.toStored(c.box);
        // Must be an ASSERT, since reading an optional without a value is undefined.
        ASSERT_TRUE(stored.has_value());
        if (c.keepsStored) {
            EXPECT_EQ(*stored, c.stored);
        } else {
            EXPECT_TRUE(SecretProtection::isProtected(*stored));
            // Compared after revealing, so the check does not depend on what the protected text
            // looks like.
            EXPECT_EQ(SecretProtection::reveal(*stored).text, c.box);
        }
    }
    // The table above needs the first key to reveal "mine", so the key may be swapped only after
    // the loop.
    QFile::remove(SecretProtection::keyFilePath());
    SecretProtection::protect(QStringLiteral("anderer Schlüssel"));
    const StoredPassword foreign = StoredPassword::fromStored(mine);
    EXPECT_EQ(foreign.shown, "");
    EXPECT_EQ(foreign.toStored(QString()).value(), mine);          // never written back empty
    EXPECT_EQ(SecretProtection::reveal(foreign.toStored("neu").value()).text, "neu");
}

TEST_F(ServerSettingsTest, PasswordThatCannotBeProtectedIsNeverStoredInClear)
{
    // Written straight to the store after the window has loaded, to show that a failed save leaves
    // the earlier value alone.
    Settings::set("EMail", "Passwort", QStringLiteral("vorher"));
    // No key can be made: its place is taken by a folder.
    QFile::remove(SecretProtection::keyFilePath());
    // With a folder at this path no key file can be written there, so protecting fails.
    QDir().mkpath(SecretProtection::keyFilePath());
    form().txtSMTPServer->setText(QStringLiteral("smtp.example.org"));
    form().txtPasswort->setText(QStringLiteral("klartext"));
    form().txtPass->setText(QStringLiteral("ftpklartext"));
    m_prompt.clear();
    form().Command3->click();
    form().Command5->click();

    ASSERT_EQ(m_prompt.records.size(), 2);
    for (const auto &r : m_prompt.records) {
        EXPECT_EQ(r.message.icon, Prompt::Icon::Critical);
        EXPECT_NE(r.message.text, "Die Einstellungen wurden gespeichert.");
    }
    // Only the password is held back: the other values of the tab are still saved, even though the
    // message is critical.
    EXPECT_EQ(Settings::get("EMail", "SMTP"), "smtp.example.org");
    EXPECT_EQ(Settings::get("EMail", "Passwort"), "vorher");
    EXPECT_EQ(Settings::get("Bilder_FTP", "Passwort"), "");
    // "ftpklartext" contains "klartext", so this one search covers both passwords.
    EXPECT_FALSE(settingsFileText().contains("klartext"));
}

TEST_F(ServerSettingsTest, TextsComeBackExactlyAsTyped)
{
    // Characters the settings file itself gives a meaning to must come back unchanged.
    const char *texts[] = {"Müller, Anna", "a=b;c", "\"zitiert\"", "C:\\pfad\\", "#kein Kommentar",
                           "  Leerzeichen  ", "[EMail]", "€ 100 %"};
    // Every text makes a full round through both saves and a restart. "[EMail]" looks like a
    // section heading and the trailing backslash could swallow what follows it.
    for (const char *text : texts) {
        const QString t = QString::fromUtf8(text);
        SCOPED_TRACE(text);
        // Each box gets the same text, the port and both passwords included, since none of them
        // may check or trim its content.
        for (moxText *box : {form().txtName, form().txtFirma, form().txtEmail, form().txtSMTPServer,
                             form().txtSMTPPort, form().txtUserName, form().txtPasswort, form().txtServer,
                             form().txtUser, form().txtPass, form().txtServerPfad, form().txtHTTPPfad})
            box->setText(t);
        form().Command3->click();
        form().Command5->click();
        start();
        // The boxes are fetched again through form(): the pointers used before start() belonged to
        // the window it destroyed.
        for (moxText *box : {form().txtName, form().txtFirma, form().txtEmail, form().txtSMTPServer,
                             form().txtSMTPPort, form().txtUserName, form().txtPasswort, form().txtServer,
                             form().txtUser, form().txtPass, form().txtServerPfad, form().txtHTTPPfad})
            EXPECT_EQ(box->Text(), t) << box->objectName().toStdString();
    }
}

TEST_F(ServerSettingsTest, MainEditorGetsTheUploadValuesOnlyAtStart)
{
    form().txtServer->setText(QStringLiteral("ftp.alt.example.org"));
    form().txtHTTPPfad->setText(QStringLiteral("http://alt.example.org/bilder/"));
    form().Command5->click();
    // The editor takes the upload values while the window loads, so the first pair reaches it only
    // through this restart.
    start();
    EXPECT_EQ(form().HTMLed1->FtpServer(), "ftp.alt.example.org");

    form().txtServer->setText(QStringLiteral("ftp.neu.example.org"));
    form().txtHTTPPfad->setText(QStringLiteral("http://neu.example.org/bilder/"));
    form().Command5->click();
    EXPECT_EQ(Settings::get("Bilder_FTP", "Server"), "ftp.neu.example.org");
    // The store already holds the new server, but the running editor keeps the old one until the
    // next start.
    EXPECT_EQ(form().HTMLed1->FtpServer(), "ftp.alt.example.org");
    EXPECT_EQ(form().HTMLed1->FtpHttpPath(), "http://alt.example.org/bilder/");
    start();
    EXPECT_EQ(form().HTMLed1->FtpServer(), "ftp.neu.example.org");
    EXPECT_EQ(form().HTMLed1->FtpHttpPath(), "http://neu.example.org/bilder/");
}

TEST_F(ServerSettingsTest, SendOptionsAreNotStored)
{
    // Each option is moved off its starting state first, otherwise finding that state after the
    // restart would prove nothing.
    form().txtBetreff->setText(QStringLiteral("Betreff"));
    form().Check1->setValue(1);
    form().txtPrio->setListIndex(0);
    form().ZIPCheck1->setValue(1);
    form().txtKB->setText(QStringLiteral("99"));
    form().xpOption1->click();
    form().txtArchivformat->setListIndex(1);
    // Both save buttons are pressed, so that neither tab can be the one that stores these options.
    form().Command3->click();
    form().Command5->click();
    start();
    EXPECT_EQ(form().txtBetreff->Text(), "");
    EXPECT_EQ(form().Check1->Value(), 0);
    EXPECT_EQ(form().txtPrio->Text(), "Normal");
    EXPECT_EQ(form().ZIPCheck1->Value(), 0);
    EXPECT_EQ(form().txtKB->Text(), "10");
    // Ticking ZIPCheck1 had enabled this box, so the restart must bring back the disabled row as
    // well as the value 10.
    EXPECT_FALSE(form().txtKB->isEnabled());
    EXPECT_TRUE(form().xpOption2->Value());
    EXPECT_FALSE(form().xpOption1->Value());
    EXPECT_EQ(form().txtArchivformat->Text(), "EML");
}

TEST_F(ServerSettingsTest, ASettingsStoreThatCannotBeWrittenIsNotReportedAsSaved)
{
    // A folder in the place of the settings file: every write fails, whoever runs.
    QFile::remove(Settings::filePath(Settings::kAppName));
    // The file has to be removed first, because mkpath() cannot create a folder where a file of
    // that name exists.
    QDir().mkpath(Settings::filePath(Settings::kAppName));
    form().txtSMTPServer->setText(QStringLiteral("smtp.example.org"));
    m_prompt.clear();
    form().Command3->click();
    form().Command5->click();
    ASSERT_EQ(m_prompt.records.size(), 2);
    for (const auto &r : m_prompt.records) {
        EXPECT_EQ(r.message.icon, Prompt::Icon::Critical);
        // Only the opening sentence is fixed, so the message may go on with details.
        EXPECT_TRUE(r.message.text.startsWith("Die Einstellungen konnten nicht gespeichert werden."))
            << r.message.text.toStdString();
    }
}
