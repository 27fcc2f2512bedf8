// The subscription dialog downloads the mailbox of a real POP3 server (Dovecot)
// into mail_in, keeps every message on the server and deletes its files on close.
#include "subscription/anabmeldung1.h"
#include "subscription/emailanab_konto.h"
#include "subscription/script_erstellen.h"

#include "tests/support/ScriptedPrompt.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "platform/mail/moxPOP.h"
#include "platform/widgets/moxTabStrip.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpProgress.h"
#include "tests/servers/FaultPeer.h"
#include "tests/servers/Pop3TestServer.h"
#include "tests/servers/TestCertificates.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/sending/RunState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QDateTime>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Lets GoogleTest print a QString as text when a comparison fails. It is found through the
// namespace of QString, so it must stay outside the unnamed namespace below.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Builds message n with CR LF throughout, so that a downloaded file can be compared byte for byte.
// Body lines count from 0: message(2) ends with "Zeile 2 der Nachricht 2". A larger bodyLines
// makes a longer transfer.
QByteArray message(int n, int bodyLines = 3)
{
    QByteArray m = "From: anmeldung@example.org\r\nSubject: Nachricht " + QByteArray::number(n)
                   + "\r\nMessage-ID: <" + QByteArray::number(n) + "@example.org>\r\n\r\n";
    for (int i = 0; i < bodyLines; ++i)
        m += "Zeile " + QByteArray::number(i) + " der Nachricht " + QByteArray::number(n) + "\r\n";
    return m;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker makes a file that cannot be opened differ from an empty one in a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The usual order in a test is startServer(), useServer(), open(): the port is known only after
// the start, and the dialog asks for an account when it is constructed without a stored server.
class MailboxFetchTest : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE leaves the function it stands in with a plain return.
    void startServer(Pop3TestServer &server, const QList<QByteArray> &messages)
    {
        for (const QByteArray &m : messages)
            server.addMessage(m);
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    }
    void useServer(const Pop3TestServer &server, const QString &password = {})
    {
        Settings::set("POP3", "Server", "127.0.0.1");
        Settings::set("POP3", "Port", QString::number(server.port()));
        Settings::set("POP3", "User", server.user());
        // The password is stored in its protected form, as the dialog expects it. An empty
        // argument means the server's real password; a test passes another one to make the login
        // fail.
        Settings::set("POP3", "Passwort",
                      SecretProtection::protect(password.isEmpty() ? server.password() : password));
    }
    anabmeldung1 &open()
    {
        // The dialog is constructed but not shown; a test that needs visible widgets calls show()
        // itself.
        m_dialog = std::make_unique<anabmeldung1>();
        m_dialog->moxPOP1->setTimeoutSeconds(10);
        return *m_dialog;
    }
    // The entries are file paths, so tests can open them directly. Before open() there is no
    // dialog to ask.
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < m_dialog->lstMails->count(); ++i)
            out << m_dialog->lstMails->item(i)->text();
        return out;
    }
    QStringList folderFiles() const
    {
        return QDir(m_env.file("mail_in")).entryList(QDir::Files, QDir::Name);
    }
    // The state that must hold before a fetch and after each way it can end, be it success,
    // failure or cancel. isHidden() is used because it tells whether the widget itself was hidden;
    // isVisible() would be false for every child of a dialog that is not shown.
    void expectIdle() const
    {
        EXPECT_TRUE(m_dialog->cmdFetchMails->isEnabled());
        EXPECT_TRUE(m_dialog->cmdCancel->isHidden());
        EXPECT_TRUE(m_dialog->ProgressBar1->isHidden());
        EXPECT_FALSE(m_dialog->isFetching());
        EXPECT_FALSE(RunState::mailboxFetchActive());
    }

    // The clock is static and outlives the dialog. A test may have set one that refers to its own
    // local variable, so it must be taken away before the next test.
    void TearDown() override { anabmeldung1::setClock({}); }

    TestEnvironment m_env;
    ScriptedPrompt m_prompt;
    // Declared last and so destroyed first, while the prompt and the environment still exist.
    std::unique_ptr<anabmeldung1> m_dialog;
};

}

TEST_F(MailboxFetchTest, EveryMessageIsSavedUnderItsTimeAndNumberAndStaysOnTheServer)
{
    Pop3TestServer server;
    const QList<QByteArray> messages = {message(1), message(2), message(3)};
    startServer(server, messages);
    useServer(server);
    anabmeldung1 &d = open();
    EXPECT_TRUE(QFileInfo(m_env.file("mail_in")).isDir());
    EXPECT_EQ(d.moxTabStrip1->SelectedTab(), 1);
    expectIdle();

    // The driven clock: the first download begins at 09:05:07, the second a second later.
    QDateTime now(QDate(2026, 12, 17), QTime(9, 5, 7));
    // Captured by reference, so changing now later also moves the dialog's time.
    anabmeldung1::setClock([&now] { return now; });
    // The click returns only when the fetch is over, so the results can be checked on the next
    // line.
    d.cmdFetchMails->click();
    EXPECT_TRUE(m_prompt.records.isEmpty()) << m_prompt.lastMessageText().toStdString();
    const QStringList first = listed();
    ASSERT_EQ(first.size(), 3);
    // Messages count from 1 and list entries from 0. The clock stands still during the fetch, so
    // the three names differ only in their number: 20261217_090507_1.txt to 20261217_090507_3.txt.
    for (int n = 1; n <= 3; ++n) {
        const QFileInfo file(first[n - 1]);
        EXPECT_EQ(file.absolutePath(), QFileInfo(m_env.file("mail_in")).absoluteFilePath());
        EXPECT_EQ(file.fileName(), QStringLiteral("20261217_090507_%1.txt").arg(n));
        EXPECT_EQ(readAll(first[n - 1]), messages[n - 1]);
    }
    EXPECT_EQ(server.mailboxFiles().size(), 3);
    expectIdle();
    EXPECT_EQ(d.ProgressBar1->Value(), 100);

    // A second fetch downloads everything again and lists only its own files;
    // the first fetch's files stay until the close button.
    now = now.addSecs(1);
    d.cmdFetchMails->click();
    const QStringList second = listed();
    ASSERT_EQ(second.size(), 3);
    EXPECT_EQ(QFileInfo(second[0]).fileName(), "20261217_090508_1.txt");
    // Three files from each fetch. The second added to the clock keeps the names apart; with the
    // same time they would be equal.
    EXPECT_EQ(folderFiles().size(), 6);
    EXPECT_EQ(server.mailboxFiles().size(), 3);

    // The close button deletes every file in mail_in and keeps the folder.
    m_env.writeFile("mail_in/anderes.eml", "x");
    // The extra file did not come from a fetch, which shows that the button clears the whole
    // folder and not just the listed files.
    d.Command1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_TRUE(QFileInfo(m_env.file("mail_in")).isDir());
    EXPECT_EQ(server.mailboxFiles().size(), 3);
}

// One dialog goes through all the failures in turn. Each must leave the two entries of the first,
// successful fetch in the list and the dialog ready for the next attempt.
TEST_F(MailboxFetchTest, FailuresAreReportedAndTheListKeepsTheEarlierEntries)
{
    Pop3TestServer full, empty;
    startServer(full, {message(1), message(2)});
    startServer(empty, {});
    useServer(full);
    anabmeldung1 &d = open();
    d.cmdFetchMails->click();
    const QStringList earlier = listed();
    ASSERT_EQ(earlier.size(), 2);

    struct Case {
        const char *name;
        // Runs just before the click. Each one begins with useServer(), so a port changed by one
        // case does not reach the next.
        std::function<void()> configure;
        QString messageStart;
    };
    const QList<Case> cases = {
        // The settings are read anew at every fetch.
        {"empty mailbox", [&] { useServer(empty); }, "Keine Nachrichten vorhanden..."},
        {"wrong password", [&] { useServer(full, "falsch"); }, "Fehler: "},
        {"nobody listening", [&] { useServer(full); Settings::set("POP3", "Port", "1"); }, "Fehler: "},
        {"port that is no number", [&] { useServer(full); Settings::set("POP3", "Port", "pop"); }, "Fehler: "},
    };
    for (const Case &c : cases) {
        // Cleared so that the count below covers this case alone.
        m_prompt.clear();
        c.configure();
        d.cmdFetchMails->click();
        ASSERT_EQ(m_prompt.records.size(), 1) << c.name;
        const Prompt::Message &m = m_prompt.records[0].message;
        EXPECT_TRUE(m.text.startsWith(c.messageStart)) << c.name << ": " << m.text.toStdString();
        // The empty mailbox has a fixed text. The other cases must add a reason after "Fehler: ",
        // whose wording is left open.
        if (c.messageStart == "Keine Nachrichten vorhanden...")
            EXPECT_EQ(m.text, c.messageStart);
        else
            EXPECT_GT(m.text.size(), c.messageStart.size()) << c.name;
        EXPECT_EQ(m.icon, Prompt::Icon::None) << c.name;
        EXPECT_EQ(m.buttons, Prompt::Buttons::Ok) << c.name;
        EXPECT_FALSE(m.text.contains(full.password())) << c.name;
        EXPECT_EQ(listed(), earlier) << c.name;
        expectIdle();
    }

    // A damaged key file: the stored password cannot be read, and the message says why.
    useServer(full);
    // Server, port and password have just been stored correctly, so the key is the only possible
    // cause. This step comes last because the stored password stays unreadable from here on.
    QFile key(SecretProtection::keyFilePath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write("kaputt");
    key.close();
    m_prompt.clear();
    d.cmdFetchMails->click();
    ASSERT_EQ(m_prompt.records.size(), 1);
    const QString text = m_prompt.records[0].message.text;
    EXPECT_TRUE(text.startsWith("Fehler: Das gespeicherte Passwort kann nicht gelesen werden.")) << text.toStdString();
    EXPECT_TRUE(text.contains(SecretProtection::keyFilePath())) << text.toStdString();
    EXPECT_EQ(listed(), earlier);
    expectIdle();
}

// The fetch is steered from inside: the handler below acts as the user while messages are still
// arriving, and the checks after the click look at what is left.
TEST_F(MailboxFetchTest, CancelDuringTheThirdOfFiveMessagesSavesNoFurtherOne)
{
    Pop3TestServer server;
    QList<QByteArray> messages;
    // 8000 lines make about 223 KB per message.
    for (int n = 1; n <= 5; ++n)
        messages << message(n, 8000);  // several chunks each, so progress comes during a message
    startServer(server, messages);
    useServer(server);
    anabmeldung1 &d = open();

    bool cancelled = false, refusedClose = false, secondFetchStarted = false;
    // Runs within the click on cmdFetchMails further down, before that click has returned.
    QObject::connect(d.moxPOP1, &moxPOP::Progress, &d, [&](int) {
        EXPECT_TRUE(d.isFetching());
        EXPECT_TRUE(RunState::mailboxFetchActive());
        EXPECT_FALSE(d.cmdFetchMails->isEnabled());
        EXPECT_TRUE(d.cmdCancel->isVisible());
        // Two entries mean that messages 1 and 2 are saved and the third is under way. The flag
        // keeps later progress signals from repeating the steps.
        if (d.lstMails->count() == 2 && !cancelled) {
            // Neither the close box nor the close button ends the dialog now,
            // and a second fetch does not start inside this one.
            d.close();
            refusedClose = d.isVisible();
            d.Command1->click();
            // The close button would also delete the files, so the folder must still hold some as
            // well as the dialog being visible.
            refusedClose = refusedClose && d.isVisible() && !QDir(m_env.file("mail_in")).isEmpty();
            const int before = d.lstMails->count();
            // Called directly because the button is disabled during a fetch and a click on it
            // would do nothing.
            d.fetchMails();
            secondFetchStarted = d.lstMails->count() != before;
            // "No" lets the fetch go on; "Yes" cancels it.
            m_prompt.answer(Prompt::Answer::No);
            d.cmdCancel->click();
            EXPECT_TRUE(d.cmdCancel->isVisible());
            m_prompt.answer(Prompt::Answer::Yes);
            d.cmdCancel->click();
            cancelled = true;
        }
    });
    // Needed for the isVisible() checks in the handler, which would fail for a dialog that was
    // never shown.
    d.show();
    d.cmdFetchMails->click();
    // Without this, a fetch that never reached the handler's inner part would leave the checks
    // below without meaning.
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(refusedClose);
    EXPECT_FALSE(secondFetchStarted);
    // One question for "No" and one for "Yes". Neither the refused attempts to close nor the
    // cancelled fetch add a message of their own.
    ASSERT_EQ(m_prompt.records.size(), 2);
    EXPECT_EQ(m_prompt.records[1].message.text, "Nachrichtenempfang wiklich abbrechen?");
    EXPECT_EQ(m_prompt.records[1].message.title, "Abbrechen");
    EXPECT_EQ(m_prompt.records[1].message.buttons, Prompt::Buttons::YesNo);
    EXPECT_EQ(m_prompt.records[1].message.icon, Prompt::Icon::None);
    const QStringList kept = listed();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_TRUE(kept[0].endsWith("_1.txt"));
    EXPECT_TRUE(kept[1].endsWith("_2.txt"));
    // Looks at the folder too, since a file could lie there without being listed.
    for (const QString &name : QDir(m_env.file("mail_in")).entryList(QDir::Files)) {
        EXPECT_FALSE(name.endsWith("_4.txt")) << name.toStdString();
        EXPECT_FALSE(name.endsWith("_5.txt")) << name.toStdString();
    }
    expectIdle();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(server.mailboxFiles().size(), 5);

    // Idle again: the close box closes without deleting anything.
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(QDir(m_env.file("mail_in")).isEmpty());
}

TEST_F(MailboxFetchTest, WithoutAStoredServerTheAccountDialogComesFirst)
{
    bool accountShown = false;
    QTimer poll;
    poll.setInterval(5);
    // open() does not return while the account dialog is up, so only a timer running in that
    // dialog's event loop can close it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *account = qobject_cast<emailanab_konto *>(QApplication::activeModalWidget());
        if (!account)
            return;
        // Stopped before the click, so the dialog is handled once only.
        poll.stop();
        accountShown = true;
        account->Command2->click();
    });
    poll.start();
    anabmeldung1 &d = open();
    poll.stop();
    EXPECT_TRUE(accountShown);
    EXPECT_TRUE(QFileInfo(m_env.file("mail_in")).isDir());
    EXPECT_EQ(d.lstMails->count(), 0);
    EXPECT_EQ(d.moxText1->Text(), "");

    // The two buttons open the account dialog and the script dialog modally.
    QStringList opened;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The dialog under test is modal itself and becomes the active one between the two others;
        // it must not be rejected.
        if (!modal || modal == &d)
            return;
        if (qobject_cast<emailanab_konto *>(modal) || qobject_cast<script_erstellen *>(modal)) {
            opened << modal->objectName();
            static_cast<QDialog *>(modal)->reject();
        }
    });
    d.setModal(true);
    d.show();
    closer.start();
    // Each click blocks until the timer has rejected the dialog it opened, so the order of the
    // clicks is the order in opened.
    d.Command3->click();
    d.Command2->click();
    closer.stop();
    EXPECT_EQ(opened, (QStringList{"emailanab_konto", "script_erstellen"}));

    // Closing with an empty mail_in closes all the same.
    d.Command1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(MailboxFetchTest, AMissingMailFolderAtFetchTimeLeavesTheListEmptyAndSaysWhy)
{
    Pop3TestServer server;
    startServer(server, {message(1), message(2)});
    useServer(server);
    anabmeldung1 &d = open();
    d.cmdFetchMails->click();
    ASSERT_EQ(d.lstMails->count(), 2);
    // Removed after a fetch that worked, so the empty list below shows that the earlier entries
    // were cleared. This differs from a failed login, where they stay: here the server was reached
    // and each message failed on its own.
    ASSERT_TRUE(QDir(m_env.file("mail_in")).removeRecursively());
    d.cmdFetchMails->click();
    EXPECT_EQ(d.lstMails->count(), 0);
    ASSERT_EQ(m_prompt.records.size(), 1);
    const QString text = m_prompt.records[0].message.text;
    EXPECT_TRUE(text.startsWith("2 von 2 Nachrichten konnten nicht abgerufen werden")) << text.toStdString();
    EXPECT_TRUE(text.contains("Nachricht 1: ") && text.contains("Nachricht 2: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("kann nicht angelegt werden")) << text.toStdString();
    expectIdle();
    EXPECT_EQ(server.mailboxFiles().size(), 2);
}

// The generated sign-up script sends a body without a final line end, which
// Dovecot completes; such a mail is listed like any other, without a word.
TEST_F(MailboxFetchTest, ASignUpMailWithoutItsFinalLineEndIsListed)
{
    Pop3TestServer server;
    // One ordinary body line, then the sign-up block, whose last line has no CR LF.
    const QByteArray bare = message(1, 1) + "[ANMELDUNG]\r\nemail=anna@example.org";
    startServer(server, {bare, message(2)});
    useServer(server);
    anabmeldung1 &d = open();
    d.cmdFetchMails->click();
    EXPECT_TRUE(m_prompt.records.isEmpty()) << m_prompt.lastMessageText().toStdString();
    ASSERT_EQ(listed().size(), 2);
    // The file holds what the server sent, with the line end that was missing in the mailbox.
    EXPECT_EQ(readAll(listed()[0]), bare + "\r\n");
    expectIdle();
}

// A transfer cut off inside message 2 of 3: 1 and 3 are listed, 2 is named in
// one message with its reason, and no file of it is left.
TEST_F(MailboxFetchTest, AMailCutOffIsReportedAndTheOthersAreListed)
{
    // Pop3TestServer does this by itself when it takes the shared certificates; this test uses
    // another peer and has to set it.
    Settings::set("TLS", "CAFile", TestCertificates::shared().caFile());
    FaultPeer peer;
    ASSERT_TRUE(peer.start("pop3", "drop-retr")) << peer.errorText().toStdString();
    Settings::set("POP3", "Server", "127.0.0.1");
    Settings::set("POP3", "Port", QString::number(peer.port()));
    Settings::set("POP3", "User", "abo");
    Settings::set("POP3", "Passwort", SecretProtection::protect("pop-geheim"));
    anabmeldung1 &d = open();
    d.cmdFetchMails->click();
    const QStringList files = listed();
    ASSERT_EQ(files.size(), 2);
    // The number in the name is the message's place in the mailbox, so the failed one leaves a
    // gap: _1 is followed by _3.
    EXPECT_TRUE(files[0].endsWith("_1.txt") && files[1].endsWith("_3.txt")) << files.join(" ").toStdString();
    EXPECT_EQ(folderFiles().size(), 2);
    ASSERT_EQ(m_prompt.records.size(), 1);
    const Prompt::Message &m = m_prompt.records[0].message;
    EXPECT_TRUE(m.text.startsWith("1 von 3 Nachrichten konnte nicht abgerufen werden")) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains("Nachricht 2 kam nicht vollständig an")) << m.text.toStdString();
    // The reason already begins with "Nachricht 2", so the usual "Nachricht 2: " must not be put
    // in front of it.
    EXPECT_FALSE(m.text.contains("Nachricht 2: Nachricht 2")) << m.text.toStdString();
    EXPECT_EQ(m.buttons, Prompt::Buttons::Ok);
    expectIdle();
}
