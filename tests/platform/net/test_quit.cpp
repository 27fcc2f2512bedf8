// Quitting the program while a transfer waits on a stalled server: the transfer
// ends first, the program ends at once, and nothing half-written is left.
#include "tests/servers/FaultPeer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char *protocol;
    const char *fault;
    const char *how;
    const char *expected;  // what the transfer returned: failed, as cancelled
};

}  // namespace

TEST(QuitDuringTransfer, EndsTheTransferAndTheProgramWithinASecond)
{
    const Case cases[] = {
        {"smtp", "stall-mail", "quit", "send 0 1006"},   {"smtp", "stall-mail", "unload", "send 0 1006"},
        {"pop3", "stall-retr", "quit", "save 0 2006"},   {"pop3", "stall-retr", "unload", "save 0 2006"},
        {"ftp", "stall-stor", "quit", "upload 0 3009"},  {"ftp", "stall-stor", "unload", "upload 0 3009"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " " + c.how);
        TestEnvironment env;
        FaultPeer peer;
        ASSERT_TRUE(peer.start(c.protocol, c.fault)) << peer.errorText().toStdString();
        const QString folder = env.root() + "/out";
        QDir().mkpath(folder);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(TRANSFER_QUIT_CHILD,
                    {c.protocol, c.how, QString::number(peer.port()), folder, env.configFolder()});
        ASSERT_TRUE(child.waitForStarted());
        // Long before the server's stall would end anything (30 s).
        if (!child.waitForFinished(8000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "the program did not end after the quit";
            continue;
        }
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
        EXPECT_EQ(lines[0].toStdString(), c.expected);
        ASSERT_TRUE(lines[1].startsWith("quit-to-end ")) << lines[1].toStdString();
        const int quitToEnd = lines[1].mid(12).toInt();
        EXPECT_GE(quitToEnd, 0);
        EXPECT_LT(quitToEnd, 1000);
        // No archive copy, no message file, no temporary file; the FTP upload left
        // only its local source, and was never renamed into place.
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, std::string(c.protocol) == "ftp" ? QStringList{"seite.php"} : QStringList{}) << left.join(' ').toStdString();
        EXPECT_FALSE(peer.receivedLines().contains(" RNFR"));
    }
}
