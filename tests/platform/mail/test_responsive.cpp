// While the mail clients wait for a server, the caller's message loop runs, a
// cancel ends the wait at once, and a stalled server costs one timeout.
#include "common/Settings.h"
#include "platform/mail/moxPOP.h"
#include "platform/mail/moxSMTP.h"
#include "tests/servers/FaultPeer.h"
#include "tests/support/LoopGap.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The longest pause between two ticks of a 10 ms timer while call runs, and
// when it returned after the cancel that fires at cancelAfterMs (-1 = none).
struct Watch {
    qint64 longestGapMs = 0;
    // Stays at -1 when no cancel ran, so callers check for 0 or more before they trust the upper
    // limit.
    qint64 cancelToReturnMs = -1;
    qint64 totalMs = 0;
    int ticks = 0;
};

Watch watch(const std::function<void()> &call, const std::function<void()> &cancel = {}, int cancelAfterMs = -1)
{
    Watch w;
    const LoopGap gap;
    qint64 cancelledAt = -1;
    if (cancel)
        QTimer::singleShot(cancelAfterMs, [&] {
            cancelledAt = gap.elapsedMs();
            cancel();
        });
    call();
    w.totalMs = gap.elapsedMs();
    w.longestGapMs = gap.longestMs();
    w.ticks = gap.ticks();
    if (cancelledAt >= 0)
        w.cancelToReturnMs = w.totalMs - cancelledAt;
    return w;
}

}  // namespace

TEST(Responsive, ConnectToASilentServerKeepsTheLoopAliveAndCancelsAtOnce)
{
    TestEnvironment env;
    FaultPeer peer;
    ASSERT_TRUE(peer.start("smtp", "silent")) << peer.errorText().toStdString();
    moxSMTP smtp;
    smtp.setHost("127.0.0.1");
    smtp.setPort(peer.port());
    smtp.setTimeoutSeconds(20);
    bool connected = true;
    // The cancel comes after 600 ms and the timeout is 20 s, so a return within 500 ms of the
    // cancel must come from Abort.
    const Watch w = watch([&] { connected = smtp.Connect(); }, [&] { smtp.Abort(); }, 600);
    EXPECT_FALSE(connected);
    EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorAborted) << smtp.LastErrorText().toStdString();
    // A blocked loop would give no ticks and leave the gap at 0, so the count is checked first.
    // About 60 ticks fit into 600 ms; 20 leaves room for a busy machine.
    EXPECT_GE(w.ticks, 20);
    EXPECT_LT(w.longestGapMs, 400);
    EXPECT_GE(w.cancelToReturnMs, 0);
    EXPECT_LT(w.cancelToReturnMs, 500);
}

TEST(Responsive, AServerThatStallsAfterMailFromCostsOneTimeout)
{
    TestEnvironment env;
    FaultPeer peer;
    ASSERT_TRUE(peer.start("smtp", "stall-mail")) << peer.errorText().toStdString();
    moxSMTP smtp;
    smtp.setHost("127.0.0.1");
    smtp.setPort(peer.port());
    smtp.setTimeoutSeconds(2);
    smtp.setFromAddress("versand@example.org");
    smtp.setRecipient("leser@example.com");
    smtp.setSubject("Hallo");
    smtp.setTextBody("Text");
    ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
    int sent = 1;
    // Send and Disconnect are timed together, because a second wait would arise while saying
    // goodbye to the stalled server.
    const Watch w = watch([&] {
        sent = smtp.Send();
        smtp.Disconnect();
    });
    EXPECT_LT(sent, 1);
    // Read after Disconnect, so closing must not overwrite the error of the failed Send.
    EXPECT_EQ(smtp.LastErrorNumber(), moxSMTP::ErrorTimeout) << smtp.LastErrorText().toStdString();
    // One timeout of 2 s, not a second one for QUIT.
    EXPECT_GE(w.totalMs, 1900);
    // Two waits of 2 s would come to about 4 s, which this limit rules out.
    EXPECT_LT(w.totalMs, 3500);
    EXPECT_LT(w.longestGapMs, 400);
}

TEST(Responsive, CancelDuringAStalledMessageEndsTheFetchAtOnce)
{
    TestEnvironment env;
    FaultPeer peer;
    ASSERT_TRUE(peer.start("pop3", "stall-retr")) << peer.errorText().toStdString();
    moxPOP pop;
    pop.setHost("127.0.0.1");
    pop.setPort(peer.port());
    pop.setUserName("abo");
    pop.setPassword("pop-geheim");
    pop.setTimeoutSeconds(20);
    ASSERT_TRUE(pop.Connect()) << pop.LastErrorText().toStdString();
    ASSERT_EQ(pop.MessageCount(), 3);
    const QString path = env.file("2.txt");
    QDir().mkpath(env.programFolder());
    bool saved = true;
    const Watch w = watch([&] { saved = pop.SaveMessage(2, path); }, [&] { pop.Abort(); }, 600);
    // The error number is read after Close and still has to tell of the abort.
    pop.Close();
    EXPECT_FALSE(saved);
    EXPECT_EQ(pop.LastErrorNumber(), moxPOP::ErrorAborted) << pop.LastErrorText().toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_LT(w.longestGapMs, 400);
    EXPECT_GE(w.cancelToReturnMs, 0);
    EXPECT_LT(w.cancelToReturnMs, 500);
}

TEST(Responsive, TheLoopRunsWhileDisconnectWaitsForTheQuitReply)
{
    TestEnvironment env;
    FaultPeer peer;
    ASSERT_TRUE(peer.start("smtp", "slow-400")) << peer.errorText().toStdString();
    moxSMTP smtp;
    smtp.setHost("127.0.0.1");
    smtp.setPort(peer.port());
    smtp.setTimeoutSeconds(10);
    smtp.setFromAddress("versand@example.org");
    smtp.setRecipient("leser@example.com");
    smtp.setSubject("Hallo");
    smtp.setTextBody("Text");
    // Two messages, so that the first one's Disconnect lies between two ticks.
    const Watch w = watch([&] {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(smtp.Connect()) << smtp.LastErrorText().toStdString();
            ASSERT_GE(smtp.Send(), 1) << smtp.LastErrorText().toStdString();
            smtp.Disconnect();
        }
    });
    // Every reply waits 400 ms; none of those waits may hold the loop.
    EXPECT_LT(w.longestGapMs, 200);
    EXPECT_GE(w.totalMs, 2 * 400 * 7);
    // The QUIT was still said.
    EXPECT_TRUE(peer.receivedLines().contains(" QUIT"));
}
