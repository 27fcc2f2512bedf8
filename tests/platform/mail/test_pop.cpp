// moxPOP against a real POP3 server (Dovecot) on 127.0.0.1.
#include "common/Settings.h"
#include "platform/mail/moxPOP.h"
#include "tests/servers/FaultPeer.h"
#include "tests/servers/Pop3TestServer.h"
#include "tests/servers/ServerProcess.h"
#include "tests/servers/StlsRefusingPop3Server.h"
#include "tests/servers/TestCertificates.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

// The set the server fixtures use by default, so one CA file trusts them all.
const TestCertificates &certificates() { return TestCertificates::shared(); }

// A file that cannot be opened yields the text "<missing>", so a comparison with the expected
// bytes fails visibly instead of treating a missing file like an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Messages whose bytes a careless client would change: dot lines, 8-bit text,
// a final line without CR LF in the body, and one big enough to abort.
QList<QByteArray> sampleMessages()
{
    // The lines are numbered so that a lost, doubled or swapped block changes the bytes and shows
    // up in a comparison. With 40000 lines the message is well over a megabyte, which leaves room
    // for progress values between 0 and 100.
    QByteArray big = "From: gross@example.org\r\nSubject: Gross\r\n\r\n";
    for (int i = 0; i < 40000; ++i)
        big += "Zeile " + QByteArray::number(i) + " .........................................\r\n";
    // The order matters to the tests: first() serves as the small message and number 3 is the big
    // one that the abort test fetches. The literal is split after \xdf because a hex escape takes
    // in every hex digit that follows, so the "e" of "e aus" would become part of it.
    return {
        "From: Anmeldung <anmeldung@example.org>\r\nSubject: Neuer Abonnent\r\nMessage-ID: <1@example.org>\r\n\r\n"
        "[ANMELDUNG]\r\n.\r\n..zwei Punkte\r\n.ein Punkt\r\n",
        "From: =?ISO-8859-1?Q?J=FCrgen?= <j@example.org>\r\nSubject: Umlaute\r\n\r\n"
        "Gr\xfc\xdf" "e aus K\xf6ln\r\n\r\n\r\nEnde\r\n",
        big,
    };
}

// GoogleTest builds a new fixture for each test, so mailbox, server and client start fresh every
// time. SetUp prepares trust and timeout; a test then either calls startServer or points pop at a
// scripted peer itself.
class PopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // usable certificates.
        ASSERT_TRUE(certificates().ok()) << certificates().errorText().toStdString();
        // This has to be in place before Connect. The TLS tests later swap the same setting for
        // another CA file and expect the next Connect on the same object to fail.
        Settings::set("TLS", "CAFile", certificates().caFile());
        pop.setTimeoutSeconds(5);
    }

    // An ASSERT in here leaves only this helper, not the calling test. The caller goes on, and its
    // own check of Connect is what stops it. Messages go in before the start, and port and login
    // are read from the server afterwards.
    void startServer(const QList<QByteArray> &messages, bool tls = false)
    {
        for (const QByteArray &m : messages)
            server.addMessage(m);
        Pop3TestServer::Options options;
        if (tls)
            options.certificates = &certificates();
        ASSERT_TRUE(server.start(options)) << server.errorText().toStdString();
        pop.setHost("127.0.0.1");
        pop.setPort(server.port());
        pop.setUserName(server.user());
        pop.setPassword(server.password());
    }

    // Members are destroyed in reverse order: first the client, then the server it talks to, and
    // the environment last.
    TestEnvironment env;
    Pop3TestServer server;
    moxPOP pop;
};

// Two rounds run on the same client object. The second finds the same count, sizes and bytes,
// which shows both that fetching removed nothing and that the object can be used again after
// Close.
TEST_F(PopTest, SavesEveryMessageByteForByteAndDeletesNothing)
{
    const QList<QByteArray> messages = sampleMessages();
    startServer(messages);
    QList<int> percents;
    // The lambda writes to a local list by reference and stays connected as long as pop lives, so
    // no transfer may run after the test body has ended.
    QObject::connect(&pop, &moxPOP::Progress, [&](int p) { percents << p; });

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // In the first round nothing is connected yet, so this also covers Close without a
        // preceding Connect.
        pop.Close();
        ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
        qint64 total = 0;
        ASSERT_EQ(pop.MessageCount(total), messages.size()) << pop.LastErrorText().toStdString();
        // The total is the sum of the message bytes with their line ends as CR LF. Dots doubled
        // for the transfer do not count, although the first message has lines that start with one.
        qint64 expectedTotal = 0;
        for (const QByteArray &m : messages)
            expectedTotal += m.size();
        EXPECT_EQ(total, expectedTotal);
        // POP3 numbers messages from 1 and the list counts from 0, so message 1 is compared with
        // at(0) and message 3 with at(2).
        for (int n = 1; n <= messages.size(); ++n) {
            const QString path = env.file(QString("mail_in/%1_%2.txt").arg(round).arg(n));
            QDir().mkpath(env.file("mail_in"));
            // Without this the 100 that ended the previous message would stand before the lower
            // values of this one, and the check for rising order would fail.
            percents.clear();
            ASSERT_TRUE(pop.SaveMessage(n, path)) << pop.LastErrorText().toStdString();
            EXPECT_EQ(pop.LastErrorNumber(), 0);
            EXPECT_EQ(readAll(path), messages.at(n - 1)) << "message " << n;
            ASSERT_FALSE(percents.isEmpty());
            EXPECT_EQ(percents.last(), 100);
            // Repeated values are allowed: 0, 50, 50, 100 passes, while 0, 60, 40, 100 does not.
            EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        }
        pop.Close();
    }
    pop.Close();  // harmless a second time
    EXPECT_EQ(server.mailboxFiles().size(), messages.size());
}

TEST_F(PopTest, FailuresAreReportedWithANumber)
{
    startServer({sampleMessages().first()});
    // A listener that never greets: the log-in must time out, not hang.
    QTcpServer silent;
    // Port 0 lets the system pick a free one. The system completes the TCP connection for a
    // listening socket even though nobody accepts it here, so the client connects and then waits
    // for a greeting.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Each row spoils one thing and expects the matching number. Names under .invalid are reserved
    // and never resolve. Port 0 is reported with the same number as an unknown host.
    struct Case {
        const char *name;
        QString host;
        int port;
        QString user;
        QString password;
        int expected;
    } cases[] = {
        {"server never greets", "127.0.0.1", silent.serverPort(), server.user(), server.password(), moxPOP::ErrorTimeout},
        {"bad password", "127.0.0.1", server.port(), server.user(), "falsch", moxPOP::ErrorAuth},
        {"unknown user", "127.0.0.1", server.port(), "niemand", server.password(), moxPOP::ErrorAuth},
        {"empty user", "127.0.0.1", server.port(), "", server.password(), moxPOP::ErrorAuth},
        {"port refused", "127.0.0.1", ServerProcess::freePort(), server.user(), server.password(), moxPOP::ErrorRefused},
        {"unknown host", "postfach.invalid", 110, server.user(), server.password(), moxPOP::ErrorUnknownHost},
        {"port out of range", "127.0.0.1", 0, server.user(), server.password(), moxPOP::ErrorUnknownHost},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Dovecot holds the answer to a log-in after an earlier failed one for
        // about 4 s (its own penalty), so only the silent listener gets a short
        // timeout; a tight one made "unknown user" time out under load.
        pop.setTimeoutSeconds(c.expected == moxPOP::ErrorTimeout ? 2 : 30);
        pop.setHost(c.host);
        pop.setPort(c.port);
        pop.setUserName(c.user);
        pop.setPassword(c.password);
        EXPECT_FALSE(pop.Connect());
        EXPECT_EQ(pop.LastErrorNumber(), c.expected) << pop.LastErrorText().toStdString();
        EXPECT_FALSE(pop.LastErrorText().isEmpty());
        // The test accepts 0 or a negative count, so the count alone does not mark a failure. The
        // error number checked next does.
        EXPECT_LT(pop.MessageCount(), 1);
        EXPECT_NE(pop.LastErrorNumber(), 0);
        EXPECT_FALSE(pop.SaveMessage(1, env.file("x.txt")));
        EXPECT_FALSE(QFile::exists(env.file("x.txt")));
        pop.Close();
    }

    // Connected: a number beyond the mailbox. Dovecot now delays logins from
    // here after the failed ones, so a fresh server answers.
    Pop3TestServer fresh;
    fresh.addMessage(sampleMessages().first());
    ASSERT_TRUE(fresh.start()) << fresh.errorText().toStdString();
    pop.setHost("127.0.0.1");
    pop.setPort(fresh.port());
    pop.setUserName(fresh.user());
    pop.setPassword(fresh.password());
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    // The mailbox holds one message, so 1 is the sole valid number; 0, 2 and -1 lie just outside
    // on either side.
    for (int n : {0, 2, -1}) {
        EXPECT_FALSE(pop.SaveMessage(n, env.file("x.txt")));
        EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorNoSuchMessage);
    }
    // Message 1 exists, so the missing folder is what fails. SaveMessage does not create folders,
    // which is why other tests call mkpath first.
    EXPECT_FALSE(pop.SaveMessage(1, env.root() + "/kein/ordner/x.txt"));
    EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorFile);
    pop.Close();
}

// Zero is a valid answer here. A caller tells an empty mailbox from a failed count by the error
// number, which is 0 only in this case.
TEST_F(PopTest, EmptyMailboxCountsZeroWithoutError)
{
    startServer({});
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    EXPECT_EQ(pop.MessageCount(), 0);
    EXPECT_EQ(pop.LastErrorNumber(), 0);
}

TEST_F(PopTest, AbortStopsTheTransferAndLeavesNoFile)
{
    const QList<QByteArray> messages = sampleMessages();
    startServer(messages);
    // Abort is called from inside the progress handler, and only for 1 to 99, so the transfer has
    // begun and is not yet complete. This needs a message large enough to report at least one
    // value in between.
    QObject::connect(&pop, &moxPOP::Progress, [&](int p) {
        if (p > 0 && p < 100)
            pop.Abort();
    });
    ASSERT_TRUE(pop.Connect());
    ASSERT_EQ(pop.MessageCount(), 3);
    const QString path = env.file("gross.txt");
    EXPECT_FALSE(pop.SaveMessage(3, path));
    EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorAborted);
    EXPECT_FALSE(QFile::exists(path));
    // No further message after an abort; the mailbox is untouched.
    EXPECT_FALSE(pop.SaveMessage(1, env.file("eins.txt")));
    pop.Close();
    // The abort stays in force until a new Connect, after which the same object counts messages
    // again.
    ASSERT_TRUE(pop.Connect());
    EXPECT_EQ(pop.MessageCount(), 3);
    pop.Close();
    EXPECT_EQ(server.mailboxFiles().size(), 3);
}

TEST_F(PopTest, Port995SpeaksTlsFromTheFirstByte)
{
    if (!ServerProcess::portIsFree(995))
        GTEST_SKIP() << "port 995 cannot be bound here (needs root and a free port)";
    const QByteArray message = sampleMessages().first();
    server.addMessage(message);
    Pop3TestServer::Options options;
    options.certificates = &certificates();
    options.implicitTls = true;
    options.port = 995;
    // Another run may have taken the port meanwhile.
    if (!server.start(options))
        GTEST_SKIP() << "no server on port 995: " << server.errorText().toStdString();
    // Nothing but the port number tells the client to start with TLS; no other setting on pop
    // differs from the tests that use STLS.
    pop.setHost("127.0.0.1");
    pop.setPort(995);
    pop.setUserName(server.user());
    pop.setPassword(server.password());
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    ASSERT_TRUE(pop.SaveMessage(1, env.file("tls995.txt"))) << pop.LastErrorText().toStdString();
    EXPECT_EQ(readAll(env.file("tls995.txt")), message);
    pop.Close();

    // The server keeps its certificate and only the CA file changes, so the failure must come from
    // checking the certificate. It also shows that an earlier success is not remembered.
    Settings::set("TLS", "CAFile", certificates().otherCaFile());
    EXPECT_FALSE(pop.Connect());
    EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorTls) << pop.LastErrorText().toStdString();
}

TEST_F(PopTest, StlsIsUsedAndTheCertificateChecked)
{
    const QList<QByteArray> messages = sampleMessages();
    startServer({messages.first()}, true);
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    ASSERT_TRUE(pop.SaveMessage(1, env.file("tls.txt"))) << pop.LastErrorText().toStdString();
    EXPECT_EQ(readAll(env.file("tls.txt")), messages.first());
    pop.Close();

    Settings::set("TLS", "CAFile", certificates().otherCaFile());
    EXPECT_FALSE(pop.Connect());
    EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorTls) << pop.LastErrorText().toStdString();
}


TEST_F(PopTest, MessageAboveTheCapIsRefusedAndTheNextStillSaves)
{
    QByteArray huge = "From: gross@example.org\r\nSubject: Zu gross\r\n\r\n";
    const QByteArray line(998, 'x');
    // Each pass adds 1000 bytes, 998 plus CR LF. The loop still runs when the size equals the cap,
    // so the result is above it by 1 to 1000 bytes.
    while (huge.size() <= moxPOP::MaxMessageBytes)
        huge += line + "\r\n";
    const QByteArray small = sampleMessages().first();
    startServer({huge, small});
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    ASSERT_EQ(pop.MessageCount(), 2);
    const QString path = env.file("gross.txt");
    EXPECT_FALSE(pop.SaveMessage(1, path));
    EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorTooLarge);
    // The text names the limit, so a change to MaxMessageBytes has to be followed here.
    EXPECT_TRUE(pop.LastErrorText().contains("50 MB")) << pop.LastErrorText().toStdString();
    EXPECT_FALSE(QFile::exists(path));
    // There is no Connect in between: refusing message 1 must leave the client able to fetch
    // message 2.
    ASSERT_TRUE(pop.SaveMessage(2, env.file("klein.txt"))) << pop.LastErrorText().toStdString();
    EXPECT_EQ(readAll(env.file("klein.txt")), small);
    pop.Close();
    EXPECT_EQ(server.mailboxFiles().size(), 2);
}


TEST_F(PopTest, RefusedStlsNeverFallsBackToPlain)
{
    // The peer offers STLS, then refuses it: the password must not follow in plain.
    StlsRefusingPop3Server peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    pop.setHost("127.0.0.1");
    pop.setPort(peer.port());
    pop.setUserName("abo");
    pop.setPassword("pop-geheim");
    EXPECT_FALSE(pop.Connect());
    EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorTls) << pop.LastErrorText().toStdString();
    EXPECT_TRUE(pop.LastErrorText().contains("STLS")) << pop.LastErrorText().toStdString();
    EXPECT_LT(pop.MessageCount(), 1);
    pop.Close();
    const QByteArray received = peer.receivedLines();
    // Finding STLS shows that the client tried the upgrade and that the peer recorded it, so the
    // absences checked below mean something.
    EXPECT_TRUE(received.contains("STLS")) << received.constData();
    EXPECT_FALSE(received.contains("pop-geheim")) << received.constData();
    // This is the form AUTH PLAIN would send. The length is given because the text contains zero
    // bytes and would otherwise end at the first: 1 + 3 + 1 + 10 = 15.
    EXPECT_FALSE(received.contains(QByteArray("\0abo\0pop-geheim", 15).toBase64())) << received.constData();
    EXPECT_FALSE(received.contains("PASS")) << received.constData();
}

// Message 2 of the scripted peer breaks; 1 and 3 are whole. A broken message
// leaves no file, fails with its own number, and message 3 still arrives (on a
// new connection).
TEST_F(PopTest, ABrokenMessageIsNotSavedAndTheNextComesOnANewConnection)
{
    struct Case {
        const char *fault;
        int expected;
    } cases[] = {
        {"drop-retr", moxPOP::ErrorIncomplete},
        {"no-dot", moxPOP::ErrorIncomplete},
        {"understate", moxPOP::ErrorTooLarge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case gets its own peer, while pop is carried over, so its port has to be set again
        // and a broken transfer must not affect the next case.
        FaultPeer peer;
        ASSERT_TRUE(peer.start("pop3", c.fault)) << peer.errorText().toStdString();
        pop.setHost("127.0.0.1");
        pop.setPort(peer.port());
        pop.setUserName("abo");
        pop.setPassword("pop-geheim");
        ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
        ASSERT_EQ(pop.MessageCount(), 3);
        const QString dir = env.file("mail_in/");
        QDir().mkpath(dir);
        EXPECT_TRUE(pop.SaveMessage(1, dir + "1.txt")) << pop.LastErrorText().toStdString();
        EXPECT_FALSE(pop.SaveMessage(2, dir + "2.txt"));
        EXPECT_EQ(pop.LastErrorNumber(), c.expected) << pop.LastErrorText().toStdString();
        EXPECT_FALSE(QFile::exists(dir + "2.txt"));
        EXPECT_TRUE(pop.SaveMessage(3, dir + "3.txt")) << pop.LastErrorText().toStdString();
        EXPECT_TRUE(readAll(dir + "3.txt").startsWith("From: drei@example.org")) << readAll(dir + "3.txt").constData();
        pop.Close();
        // The exact list also catches partial or temporary files under other names. It relies on
        // the folder being removed at the end of each case.
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({"1.txt", "3.txt"}));
        // Recorded lines begin with the number of the connection, so this is message 3 requested
        // on the second one.
        EXPECT_TRUE(peer.receivedLines().contains("2 RETR 3")) << peer.receivedLines().constData();
        QDir(dir).removeRecursively();
    }
}

// Dovecot adds the CR LF a stored mail lacks before the "." line, so more bytes
// arrive than LIST names; the mail is whole and is saved as it came.
TEST_F(PopTest, AMailWithoutItsFinalLineEndIsSaved)
{
    const QByteArray bare = "From: web@example.org\r\nSubject: Anmeldung\r\n\r\n[ANMELDUNG]\r\nemail=anna@example.org";
    const QByteArray after = "From: drei@example.org\r\nSubject: Danach\r\n\r\nDanach\r\n";
    startServer({bare, after});
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    ASSERT_EQ(pop.MessageCount(), 2);
    ASSERT_TRUE(pop.SaveMessage(1, env.file("bare.txt"))) << pop.LastErrorText().toStdString();
    EXPECT_EQ(readAll(env.file("bare.txt")), bare + "\r\n");
    ASSERT_TRUE(pop.SaveMessage(2, env.file("after.txt"))) << pop.LastErrorText().toStdString();
    EXPECT_EQ(readAll(env.file("after.txt")), after);
    pop.Close();
}

// LIST sizes 100 bytes above or below the real ones: every message still saves
// whole, on the one connection.
TEST_F(PopTest, ListSizesThatAreOffDoNotDecide)
{
    FaultPeer peer;
    ASSERT_TRUE(peer.start("pop3", "list-off")) << peer.errorText().toStdString();
    pop.setHost("127.0.0.1");
    pop.setPort(peer.port());
    pop.setUserName("abo");
    pop.setPassword("pop-geheim");
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    ASSERT_EQ(pop.MessageCount(), 3);
    // These texts must match what the peer sends byte for byte; a change to its messages has to be
    // repeated here.
    const QByteArray expected[] = {
        "From: eins@example.org\r\nSubject: Eins\r\n\r\nErste Nachricht\r\n",
        "From: zwei@example.org\r\nSubject: Zwei\r\n\r\n"
            + QByteArray("Zeile der zweiten Nachricht ..........................\r\n").repeated(2000),
        "From: drei@example.org\r\nSubject: Drei\r\n\r\nDritte Nachricht\r\n",
    };
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QString path = env.file(QString("off%1.txt").arg(n));
        ASSERT_TRUE(pop.SaveMessage(n, path)) << pop.LastErrorText().toStdString();
        EXPECT_EQ(readAll(path), expected[n - 1]);
    }
    pop.Close();
    EXPECT_FALSE(peer.receivedLines().contains("2 ")) << peer.receivedLines().constData();
}

TEST_F(PopTest, NoLoginWithoutTls)
{
    FaultPeer peer;
    ASSERT_TRUE(peer.start("pop3", "no-stls")) << peer.errorText().toStdString();
    pop.setHost("127.0.0.1");
    pop.setPort(peer.port());
    pop.setUserName("abo");
    pop.setPassword("pop-geheim");
    EXPECT_FALSE(pop.Connect());
    EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorTls) << pop.LastErrorText().toStdString();
    EXPECT_TRUE(pop.LastErrorText().contains("unverschlüsselt")) << pop.LastErrorText().toStdString();
    const QByteArray received = peer.receivedLines();
    // CAPA shows that the client asked what the server offers. With no STLS in the answer it must
    // stop before any login command, be it USER, PASS or AUTH.
    EXPECT_TRUE(received.contains("CAPA")) << received.constData();
    EXPECT_FALSE(received.contains("USER")) << received.constData();
    EXPECT_FALSE(received.contains("PASS")) << received.constData();
    EXPECT_FALSE(received.contains("AUTH")) << received.constData();
}

TEST_F(PopTest, AFullDiskSavesNothingAndSaysSo)
{
    const QList<QByteArray> messages = sampleMessages();
    startServer(messages);
    FullDisk disk;
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    ASSERT_EQ(pop.MessageCount(), 3);
    // The sizes differ on purpose to the check: a small message can sit in a write buffer and fail
    // only on flushing or closing, while the big one can fail midway.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        bool saved = true;
        {
            // The inner block ends the object's life right after SaveMessage, so the checks run
            // once it is gone.
            FullDisk::Writing full(disk);
            saved = pop.SaveMessage(n, disk.path(QString::number(n) + ".txt"));
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorFile) << pop.LastErrorText().toStdString();
    }
    pop.Close();
    EXPECT_TRUE(disk.files().isEmpty()) << disk.files().join(", ").toStdString();
}

}
