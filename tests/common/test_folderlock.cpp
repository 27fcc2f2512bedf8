// One running copy per program folder, tried with real processes: the start-up
// step of folder_lock_child is the program's own.
#include "common/AtomicFile.h"
#include "common/ProgramFolder.h"
#include "common/ProgramFolderLock.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// A start that holds the folder (stdin kept open) or, refused, has ended.
struct Start {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString firstLine;
    QString output;
};

Start start(const QString &folder)
{
    Start s;
    s.process->start(QStringLiteral(LOCK_CHILD), {folder});
    EXPECT_TRUE(s.process->waitForStarted(10000));
    EXPECT_TRUE(s.process->waitForReadyRead(10000) || s.process->waitForFinished(10000));
    s.process->waitForReadyRead(200);
    s.output = QString::fromUtf8(s.process->readAll());
    s.firstLine = s.output.section(u'\n', 0, 0);
    return s;
}

bool ended(Start &s)
{
    return s.process->state() == QProcess::NotRunning || s.process->waitForFinished(10000);
}

void stop(Start &s)
{
    s.process->closeWriteChannel();
    EXPECT_TRUE(s.process->waitForFinished(10000));
}

}

TEST(ProgramFolderLock, ASecondStartOnTheSameFolderIsRefusedUntilTheFirstEnds)
{
    TestEnvironment env;
    TestEnvironment other;
    Start first = start(env.programFolder());
    ASSERT_EQ(first.firstLine, "frei") << first.output.toStdString();

    Start second = start(env.programFolder());
    EXPECT_EQ(second.firstLine, "belegt");
    EXPECT_TRUE(second.output.contains("Orvane-Newsletter läuft bereits mit dem Programmordner"))
        << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QDir::toNativeSeparators(env.programFolder()))) << second.output.toStdString();
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second.process->exitCode(), 3);

    // Another folder is another list.
    Start elsewhere = start(other.programFolder());
    EXPECT_EQ(elsewhere.firstLine, "frei") << elsewhere.output.toStdString();
    stop(elsewhere);

    // Ended normally: the folder is free again.
    stop(first);
    Start third = start(env.programFolder());
    EXPECT_EQ(third.firstLine, "frei") << third.output.toStdString();

    // Killed: the lock file stays behind, yet the next start takes the folder.
    ::kill(third.process->processId(), SIGKILL);
    third.process->waitForFinished(10000);
    EXPECT_TRUE(QFile::exists(env.file(ProgramFolderLock::kFileName)));
    Start afterCrash = start(env.programFolder());
    EXPECT_EQ(afterCrash.firstLine, "frei") << afterCrash.output.toStdString();
    stop(afterCrash);
}

// A kill between naming the finished temporary list and renaming it leaves
// "emails.dat.XXXXXX"; the next start that holds the folder removes exactly
// those, and a refused start touches nothing.
TEST(ProgramFolderLock, TheStartThatHoldsTheFolderRemovesOnlyItsOwnLeftovers)
{
    TestEnvironment env;
    const QStringList ours = {"emails.dat.Ab3dE9", "emails.dat.ZPhQvl", "email_daten.dat.000000"};
    const QStringList foreign = {"emails.dat",        "emails.dat.bak",  "emails.dat.Ab3dE9x", "emails.dat.Ab-dE9",
                                 "andere.dat.Ab3dE9", "xemails.dat.Ab3dE9", "vorlagen.Ab3dE9"};
    for (const QString &name : ours + foreign)
        env.writeFile(name, "Wahr;a@b.de;A;B;Herr\r\n");
    Start holder = start(env.programFolder());
    ASSERT_EQ(holder.firstLine, "frei") << holder.output.toStdString();
    QStringList left = QDir(env.programFolder()).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(ProgramFolderLock::kFileName);
    QStringList expected = foreign;
    expected.sort();
    EXPECT_EQ(left, expected);

    // Written now, it may be the running copy's own file in the making.
    env.writeFile("emails.dat.Cd4eF5", "x");
    Start refused = start(env.programFolder());
    EXPECT_EQ(refused.firstLine, "belegt");
    EXPECT_TRUE(ended(refused));
    EXPECT_TRUE(QFile::exists(env.file("emails.dat.Cd4eF5")));
    stop(holder);
}
