// Servers that break the protocol: a reply that is not the protocol's ends the
// connection at once with a message quoting it, and a QUIT that is never
// answered costs about a second, not a timeout.
#include "platform/ftp/moxftp10.h"
#include "platform/net/CurlSession.h"
#include "platform/mail/moxPOP.h"
#include "platform/mail/moxSMTP.h"
#include "tests/servers/FaultPeer.h"
#include "tests/support/LoopGap.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    bool ok = false;
    int number = 0;
    QString text;
};

// Connects with a 20 s timeout: whatever fails here fails long before it.
Outcome connectTo(const QString &protocol, int port)
{
    if (protocol == "smtp") {
        moxSMTP smtp;
        smtp.setHost("127.0.0.1");
        smtp.setPort(port);
        smtp.setTimeoutSeconds(20);
        const bool ok = smtp.Connect();
        return {ok, smtp.LastErrorNumber(), smtp.LastErrorText()};
    }
    if (protocol == "pop3") {
        moxPOP pop;
        pop.setHost("127.0.0.1");
        pop.setPort(port);
        pop.setUserName("abo");
        pop.setPassword("pop-geheim");
        pop.setTimeoutSeconds(20);
        const bool ok = pop.Connect();
        return {ok, pop.LastErrorNumber(), pop.LastErrorText()};
    }
    FTPSetTimeout(20);
    const int connection = FTPConnect("127.0.0.1", QString(), QString(), port);
    Outcome o{connection > 0, FTPStatusCode(), FTPStatusMsg()};
    if (connection > 0)
        FTPQuit(connection);
    return o;
}

qint64 timed(const std::function<void()> &call, qint64 *longestGapMs = nullptr)
{
    const LoopGap gap;
    call();
    if (longestGapMs)
        *longestGapMs = gap.longestMs();
    return gap.elapsedMs();
}

}  // namespace

TEST(ServerFaults, AReplyThatIsNotTheProtocolFailsAtOnceAndIsQuoted)
{
    struct Case {
        const char *protocol;
        const char *fault;
        int number;
        const char *name;
    };
    const Case cases[] = {
        {"smtp", "junk-greeting", moxSMTP::ErrorProtocol, "SMTP"},
        {"smtp", "junk-ehlo", moxSMTP::ErrorProtocol, "SMTP"},
        {"pop3", "junk-greeting", moxPOP::ErrorProtocol, "POP3"},
        {"ftp", "junk-greeting", FtpErrorProtocol, "FTP"},
    };
    // The first 60 characters of the line, the escape character shown as "?".
    const QString start = QString::fromUtf8("HTTP/1.1 400 Bad Request ?[31mGrüße ");
    const QString quoted = start + QString(60 - start.size(), u'x') + QString::fromUtf8("…");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " " + c.fault);
        TestEnvironment env;
        FaultPeer peer;
        ASSERT_TRUE(peer.start(c.protocol, c.fault)) << peer.errorText().toStdString();
        Outcome o;
        const qint64 ms = timed([&] { o = connectTo(c.protocol, peer.port()); });
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.number, c.number) << o.text.toStdString();
        EXPECT_LT(ms, 2000);
        EXPECT_EQ(o.text, QString("Der Server 127.0.0.1:%1 antwortet nicht nach dem %2-Protokoll, er sendete: \"%3\"")
                              .arg(peer.port())
                              .arg(c.name, quoted));
    }
}

TEST(ServerFaults, QuotedServerTextIsPrintableAndShort)
{
    EXPECT_EQ(CurlSession::quoted("abc"), "abc");
    EXPECT_EQ(CurlSession::quoted(QByteArray("a\0b\tc\x7f", 6)), "a?b?c?");
    // Not UTF-8: one character per byte.
    EXPECT_EQ(CurlSession::quoted("M\xfcller"), QString::fromUtf8("Müller"));
    // Text direction overrides and line separators would garble the message.
    EXPECT_EQ(CurlSession::quoted("a\xe2\x80\xae" "b\xe2\x80\xa8" "c"), "a?b?c");
    // An emoji is not cut in half at the limit.
    EXPECT_EQ(CurlSession::quoted("ab\xf0\x9f\x98\x80" "cd", 3), QString::fromUtf8("ab😀…"));
    EXPECT_EQ(CurlSession::quoted(QByteArray(100, 'x'), 10), QString(10, u'x') + QString::fromUtf8("…"));
    EXPECT_EQ(CurlSession::quoted(""), "");
}

TEST(ServerFaults, AnUnansweredQuitCostsAboutASecond)
{
    // With a 5 s timeout the close used to wait 7 s after every message.
    for (const char *protocol : {"smtp", "pop3", "ftp"}) {
        SCOPED_TRACE(protocol);
        TestEnvironment env;
        FaultPeer peer;
        ASSERT_TRUE(peer.start(protocol, "silent-quit")) << peer.errorText().toStdString();
        qint64 closeMs = -1, gapMs = -1;
        if (std::string(protocol) == "smtp") {
            moxSMTP smtp;
            smtp.setHost("127.0.0.1");
            smtp.setPort(peer.port());
            smtp.setTimeoutSeconds(5);
            smtp.setFromAddress("versand@example.org");
            smtp.setRecipient("leser@example.com");
            smtp.setSubject("Hallo");
            smtp.setTextBody("Text");
            ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
            ASSERT_EQ(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
            closeMs = timed([&] { smtp.Disconnect(); }, &gapMs);
            // The next message connects and goes out as before.
            ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
            EXPECT_EQ(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
        } else if (std::string(protocol) == "pop3") {
            moxPOP pop;
            pop.setHost("127.0.0.1");
            pop.setPort(peer.port());
            pop.setUserName("abo");
            pop.setPassword("pop-geheim");
            pop.setTimeoutSeconds(5);
            ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
            ASSERT_EQ(pop.MessageCount(), 3);
            closeMs = timed([&] { pop.Close(); }, &gapMs);
        } else {
            FTPSetTimeout(5);
            const int connection = FTPConnect("127.0.0.1", QString(), QString(), peer.port());
            ASSERT_GT(connection, 0) << FTPStatusMsg().toStdString();
            closeMs = timed([&] { EXPECT_EQ(FTPQuit(connection), 1); }, &gapMs);
        }
        EXPECT_GE(closeMs, 800);
        EXPECT_LT(closeMs, 1800);
        // The window goes on meanwhile.
        EXPECT_LT(gapMs, 300);
        // QUIT still went out: the server was told.
        EXPECT_TRUE(peer.receivedLines().contains(" QUIT")) << peer.receivedLines().toStdString();
    }
}
