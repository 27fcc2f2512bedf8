// Handlers of a running transfer run on the window thread while the worker
// waits for them: that wait is no stall, a transfer started from inside one is
// refused, and every transfer counts as busy while it runs.
#include "common/Settings.h"
#include "common/Transfers.h"
#include "platform/ftp/moxftp10.h"
#include "platform/mail/moxPOP.h"
#include "platform/mail/moxSMTP.h"
#include "tests/servers/FaultPeer.h"
#include "tests/servers/SmtpTestServer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// What a modal question does to the worker: the window thread is busy in a
// loop of its own for this long. With a 1 s timeout, 3.5 s is past the stall
// check and past curl's own timers behind it.
void holdWindowThread(int ms)
{
    QEventLoop question;
    QTimer::singleShot(ms, &question, &QEventLoop::quit);
    question.exec();
}

void prepare(moxSMTP &smtp, int port)
{
    smtp.setHost("127.0.0.1");
    smtp.setPort(port);
    smtp.setTimeoutSeconds(1);
    smtp.setFromAddress("versand@example.org");
    smtp.setRecipient("leser@example.com");
    smtp.setSubject("Hallo");
    smtp.setTextBody("Text");
}

}  // namespace

TEST(TransferHandlers, AQuestionLongerThanTheTimeoutDoesNotFailAHealthyTransfer)
{
    TestEnvironment env;
    {
        SmtpTestServer server;
        ASSERT_TRUE(server.start()) << server.errorText().toStdString();
        moxSMTP smtp;
        prepare(smtp, server.port());
        bool asked = false;
        QObject::connect(&smtp, &moxSMTP::LogLine, [&](const QString &line) {
            if (!asked && line.startsWith("MAIL FROM")) {
                asked = true;
                holdWindowThread(3500);
            }
        });
        ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
        EXPECT_EQ(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
        smtp.Disconnect();
        EXPECT_TRUE(asked);
        EXPECT_EQ(server.messages().size(), 1);
    }
    {
        FaultPeer peer;
        ASSERT_TRUE(peer.start("pop3", "none")) << peer.errorText().toStdString();
        moxPOP pop;
        pop.setHost("127.0.0.1");
        pop.setPort(peer.port());
        pop.setUserName("abo");
        pop.setPassword("pop-geheim");
        pop.setTimeoutSeconds(1);
        int questions = 0;
        QObject::connect(&pop, &moxPOP::Progress, [&](int percent) {
            if (percent > 0 && questions++ == 0)
                holdWindowThread(3500);
        });
        ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
        ASSERT_EQ(pop.MessageCount(), 3);
        const QString path = env.root() + "/2.txt";
        EXPECT_TRUE(pop.SaveMessage(2, path)) << pop.LastErrorText().toStdString();
        pop.Close();
        EXPECT_GT(questions, 0);
        EXPECT_GT(QFile(path).size(), 100000);
    }
}

TEST(TransferHandlers, AHandlerThatBlocksTheWindowThreadPastTheTimeoutDoesNotFailAHealthyTransfer)
{
    // No event loop while it blocks, so no stall check runs meanwhile: the
    // first one after it must not measure from before the handler.
    TestEnvironment env;
    SmtpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    moxSMTP smtp;
    prepare(smtp, server.port());
    int blocked = 0;
    QObject::connect(&smtp, &moxSMTP::LogLine, [&](const QString &line) {
        if (line.startsWith("MAIL FROM") || line.startsWith("RCPT TO")) {
            ++blocked;
            QThread::msleep(1300);
        }
    });
    ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
    EXPECT_EQ(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
    smtp.Disconnect();
    EXPECT_EQ(blocked, 2);
    EXPECT_EQ(server.messages().size(), 1);
}

TEST(TransferHandlers, ATransferStartedInsideAHandlerIsRefusedAndTheOuterOneGoesOn)
{
    TestEnvironment env;
    SmtpTestServer server;
    ASSERT_TRUE(server.start()) << server.errorText().toStdString();
    FaultPeer ftp;
    ASSERT_TRUE(ftp.start("ftp", "none")) << ftp.errorText().toStdString();
    moxSMTP smtp, inner;
    prepare(smtp, server.port());
    prepare(inner, server.port());
    int runningInside = -1;
    bool innerConnected = true;
    int ftpConnection = -1;
    QObject::connect(&smtp, &moxSMTP::LogLine, [&](const QString &line) {
        if (runningInside >= 0 || !line.startsWith("MAIL FROM"))
            return;
        runningInside = Transfers::running();
        innerConnected = inner.Connect();
        ftpConnection = FTPConnect("127.0.0.1", QString(), QString(), ftp.port());
    });
    ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
    EXPECT_EQ(Transfers::running(), 0);
    EXPECT_EQ(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
    smtp.Disconnect();
    EXPECT_EQ(runningInside, 1);
    EXPECT_FALSE(innerConnected);
    EXPECT_EQ(inner.LastErrorNumber(), moxSMTP::ErrorTransfer);
    EXPECT_EQ(inner.LastErrorText(), "Es läuft bereits eine andere Übertragung; bitte warten Sie, bis sie beendet ist");
    EXPECT_EQ(ftpConnection, 0);
    EXPECT_EQ(FTPStatusCode(), FtpErrorTransfer);
    EXPECT_TRUE(ftp.receivedLines().isEmpty()) << "the refused transfer never connected";
    EXPECT_EQ(server.messages().size(), 1);
    // Afterwards the same objects work as ever.
    EXPECT_TRUE(inner.Connect()) << inner.LastErrorText().toStdString();
    inner.Disconnect();
}
