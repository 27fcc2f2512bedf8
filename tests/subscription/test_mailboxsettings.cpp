// The account dialog of the subscription mailbox and its settings section "POP3".
#include "subscription/emailanab_konto.h"

#include "tests/support/ScriptedPrompt.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "platform/widgets/moxText.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

// GoogleTest finds this overload by argument-dependent lookup, so it stays in the global namespace
// beside QString. A failed comparison then prints quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString stored(const char *key) { return Settings::get("POP3", key); }

}

TEST(MailboxSettings, PortBoxAndWhatSaveAndCancelStore)
{
    struct Case {
        const char *name;
        std::optional<QString> storedPort;  // nullopt: none stored
        QString shown;
        bool save;
        QString storedAfter;
    };
    // In the cancelled case the box shows 110 while the stored port stays empty, so the default is
    // a suggestion until the dialog is saved. The "abc" case pins that the port passes through
    // unvalidated.
    const QList<Case> cases = {
        {"none stored, saved", std::nullopt, "110", true, "110"},
        {"none stored, cancelled", std::nullopt, "110", false, ""},
        {"stored number", QString("995"), "995", true, "995"},
        {"stored text that is no number", QString("abc"), "abc", true, "abc"},
    };
    for (const Case &c : cases) {
        // Each case needs fresh settings: the first one stores 110, which the second would
        // otherwise find although it expects none stored.
        TestEnvironment env;
        ScriptedPrompt prompt;
        if (c.storedPort)
            Settings::set("POP3", "Port", *c.storedPort);
        // Built after the port is set, because the boxes are filled from the settings on
        // construction.
        emailanab_konto dialog;
        EXPECT_EQ(dialog.moxText4->Text(), c.shown) << c.name;
        (c.save ? dialog.Command1 : dialog.Command2)->click();
        EXPECT_EQ(stored("Port"), c.storedAfter) << c.name;
        EXPECT_EQ(dialog.result(), c.save ? QDialog::Accepted : QDialog::Rejected) << c.name;
        EXPECT_TRUE(prompt.records.isEmpty()) << c.name;
    }
}

TEST(MailboxSettings, SaveStoresTheBoxesAsTypedAndThePasswordProtected)
{
    TestEnvironment env;
    ScriptedPrompt prompt;
    Settings::set("POP3", "Server", "alt.example.org");
    Settings::set("POP3", "User", "alt");
    emailanab_konto dialog;
    EXPECT_EQ(dialog.moxText1->Text(), "alt.example.org");
    EXPECT_EQ(dialog.moxText2->Text(), "alt");
    EXPECT_EQ(dialog.moxText3->Text(), "");
    EXPECT_TRUE(dialog.moxText3->PasswordMode());

    dialog.moxText1->setText("");  // stored without a check
    dialog.moxText2->setText(" abo ");
    // The semicolon, the blank and the umlaut have to survive both the protection and the settings
    // storage, which the comparison after reveal checks.
    dialog.moxText3->setText("Geh;eim ö");
    dialog.Command1->click();
    EXPECT_EQ(stored("Server"), "");
    EXPECT_EQ(stored("User"), " abo ");
    const QString password = stored("Passwort");
    EXPECT_TRUE(SecretProtection::isProtected(password)) << password.toStdString();
    // Looks for a piece of the typed text, so a protection mark in front of clear text would not
    // pass.
    EXPECT_FALSE(password.contains("Geh"));
    EXPECT_EQ(SecretProtection::reveal(password).text, "Geh;eim ö");

    // The next opening shows it again, cancelling keeps what is stored.
    emailanab_konto again;
    EXPECT_EQ(again.moxText3->Text(), "Geh;eim ö");
    again.moxText3->setText("anders");
    again.Command2->click();
    EXPECT_EQ(stored("Passwort"), password);
}

TEST(MailboxSettings, APasswordStoredInClearIsShownAndStoredProtectedAtTheNextSave)
{
    TestEnvironment env;
    ScriptedPrompt prompt;
    Settings::set("POP3", "Passwort", "altes-klartext");
    emailanab_konto dialog;
    EXPECT_EQ(dialog.moxText3->Text(), "altes-klartext");
    // Saved without touching the box: the clear text loaded into it is enough to get it protected.
    dialog.Command1->click();
    EXPECT_TRUE(SecretProtection::isProtected(stored("Passwort")));
    EXPECT_EQ(SecretProtection::reveal(stored("Passwort")).text, "altes-klartext");
}

TEST(MailboxSettings, APasswordThatCannotBeRevealedIsKeptUnlessANewOneIsTyped)
{
    TestEnvironment env;
    ScriptedPrompt prompt;
    // Protected while the key file still exists; removing the file afterwards leaves a value that
    // looks protected but cannot be read back.
    const QString foreign = SecretProtection::protect("fremd");
    QFile::remove(SecretProtection::keyFilePath());  // its key is gone
    Settings::set("POP3", "Passwort", foreign);
    {
        emailanab_konto dialog;
        EXPECT_EQ(dialog.moxText3->Text(), "");
        dialog.Command1->click();
        // The empty box here means "not readable", so saving must not replace the stored value
        // with an empty password.
        EXPECT_EQ(stored("Passwort"), foreign);
    }
    emailanab_konto dialog;
    dialog.moxText3->setText("neu");
    dialog.Command1->click();
    // Reading the new value back shows that protecting works again although the old key file was
    // removed.
    EXPECT_EQ(SecretProtection::reveal(stored("Passwort")).text, "neu");
}

TEST(MailboxSettings, ADamagedKeyFileKeepsTheStoredPasswordAndIsNamedInTheMessage)
{
    TestEnvironment env;
    ScriptedPrompt prompt;
    // Has to come before the key file is overwritten, since protecting fails once the file is
    // damaged.
    const QString old = SecretProtection::protect("alt");
    Settings::set("POP3", "Passwort", old);
    QFile key(SecretProtection::keyFilePath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("kaputt");
    // Closing flushes the damaged content to disk before the dialog reads the key file.
    key.close();
    emailanab_konto dialog;
    // A dialog that was never shown reports itself as not visible, so the check that it stays open
    // needs this call.
    dialog.show();
    dialog.moxText1->setText("pop.example.org");
    dialog.moxText3->setText("neu");
    dialog.Command1->click();
    EXPECT_EQ(stored("Passwort"), old);
    // The failed password does not hold back the other boxes: the server is stored all the same.
    EXPECT_EQ(stored("Server"), "pop.example.org");
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    // Stops the test here if no message came, because the next line reads the first record.
    ASSERT_EQ(prompt.records.size(), 1);
    const Prompt::Message &m = prompt.records[0].message;
    EXPECT_EQ(m.icon, Prompt::Icon::Critical);
    EXPECT_TRUE(m.text.contains(SecretProtection::keyFilePath())) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("löschen Sie diese Datei")) << m.text.toStdString();
    EXPECT_FALSE(m.text.contains("neu\""));
}
