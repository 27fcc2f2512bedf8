/*
 * Checks how line files are read, rewritten, appended to and decoded, down to the exact bytes. The
 * common rule behind the write tests is that a failed or killed write leaves the previous content
 * whole. Failures are provoked with real means: folder permissions, a file-size limit, pipes,
 * devices and SIGKILL. Limits and permissions changed by a test are put back before its checks
 * run, as they would otherwise disturb the checks or later tests.
 */
#include "common/AnsiCodec.h"
#include "common/AtomicFile.h"
#include "common/LineFile.h"
#include "common/RegularFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

// One row of the read table: the bytes put on disk and the lines expected from them.
struct ReadCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

// A CR ends a line and takes a directly following LF with it, while an LF alone is content:
// "a\nb\r\nc" gives "a\nb" and "c". A line end at the very end opens no further empty line. The
// row with the nul byte passes its length, 5, because a plain literal would stop at the nul.
TEST(LineFile, ReadsLinesByTheLineEndRules)
{
    const QList<ReadCase> cases = {
        {"crlf", "a;b\r\nc;d\r\n", {"a;b", "c;d"}},
        {"lone cr ends a line", "a\rb\r", {"a", "b"}},
        {"lone lf stays in the line", "a\nb\r\nc", {"a\nb", "c"}},
        {"no final line end", "x;y", {"x;y"}},
        {"empty lines kept", "\r\n\r\nz\r\n", {"", "", "z"}},
        {"zero bytes", "", {}},
        {"umlauts are windows-1252", "M\xfcller;\xc4rger;\x80\r\n", {QString::fromUtf8("Müller;Ärger;€")}},
        {"nul byte inside a line", QByteArray("a\0b\r\n", 5), {QString(QChar(u'a')) + QChar(0) + "b"}},
    };
    for (const ReadCase &c : cases) {
        TestEnvironment env;
        env.writeFile("list.dat", c.bytes);
        const LineFile::ReadResult r = LineFile::read(env.file("list.dat"));
        EXPECT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(r.lines, c.lines) << c.name;
    }
}

// A path with nothing behind it is Missing, while something that exists but cannot be read is
// Failed and carries an error text. A caller must not take the second for an empty list.
TEST(LineFile, MissingAndUnreadableFilesAreToldApart)
{
    TestEnvironment env;
    EXPECT_EQ(LineFile::read(env.file("none.dat")).status, LineFile::ReadStatus::Missing);
    QDir().mkpath(env.file("folder.dat"));
    const auto r = LineFile::read(env.file("folder.dat"));
    EXPECT_EQ(r.status, LineFile::ReadStatus::Failed);
    EXPECT_FALSE(r.error.isEmpty());
}

// The euro sign is byte 0x80 in Windows-1252, while the omega has no place there and becomes "?".
// An empty list gives a file of zero bytes, which reads back as no lines.
TEST(LineFile, WritesCrLfAfterEveryLineInWindows1252)
{
    TestEnvironment env;
    ASSERT_TRUE(LineFile::write(env.file("out.dat"),
                                {QString::fromUtf8("Wahr;jörg@x.example;Jörg"), QString::fromUtf8("a€;Ω")}));
    EXPECT_EQ(env.readFile("out.dat"), QByteArray("Wahr;j\xf6rg@x.example;J\xf6rg\r\na\x80;?\r\n"));
    ASSERT_TRUE(LineFile::write(env.file("out.dat"), {}));
    EXPECT_EQ(env.readFile("out.dat"), QByteArray());
}

TEST(LineFile, FailedRewriteKeepsTheOldFile)
{
    TestEnvironment env;
    env.writeFile("ro/list.dat", "old\r\n");
    // Without write permission on the folder no file can be created or renamed in it, though
    // list.dat itself may still be writable. Writing straight into list.dat would succeed here and
    // fail the test.
    QFile::setPermissions(env.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    const bool written = LineFile::write(env.file("ro/list.dat"), {"new"}, &error);
    QFile::setPermissions(env.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The superuser is not bound by these permission bits, so a successful write proves nothing
    // about failure.
    if (written)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(env.readFile("ro/list.dat"), QByteArray("old\r\n"));
}

TEST(LineFile, RewriteOnAFullDiskKeepsTheOldFile)
{
    TestEnvironment env;
    env.writeFile("emails.dat", "Wahr;a@x.example;A;B;Herr\r\n");
    // A file-size limit fails writes as a full disk does (root is bound by it too).
    std::signal(SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call returns an error instead.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lowered = old;
    // Only the soft limit is lowered, because an ordinary process could not raise a lowered hard
    // limit again.
    lowered.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &lowered);
    // Each line takes 46 bytes plus CR LF, so 100 lines make 4800 bytes and pass the limit of
    // 4096.
    const QStringList many(100, QStringLiteral("Wahr;someone@example.org;Vorname;Nachname;Frau"));
    QString error;
    const bool written = LineFile::write(env.file("emails.dat"), many, &error);
    // The limit holds for the whole process, including any test output sent to a file, so it is
    // lifted before anything is reported.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(env.readFile("emails.dat"), QByteArray("Wahr;a@x.example;A;B;Herr\r\n"));
}

// The subfolder shows that neither the folder nor its content was removed to make room for the
// list.
TEST(LineFile, AFolderInThePlaceOfTheFileIsNotReplaced)
{
    TestEnvironment env;
    QDir().mkpath(env.file("emails.dat/keep"));
    EXPECT_FALSE(LineFile::write(env.file("emails.dat"), {"x"}));
    EXPECT_TRUE(QDir(env.file("emails.dat/keep")).exists());
}

// Append first completes an old last line that has no line end. As a lone LF is content, "a\n"
// still counts as unfinished and gets CR LF before "b" follows.
TEST(LineFile, AppendAddsLinesAtTheEndAfterALineEndOfItsOwn)
{
    struct Case {
        const char *name;
        QByteArray old;
        QByteArray stored;
    };
    const Case cases[] = {
        {"after CR LF", "a\r\n", "a\r\nb\r\nc\r\n"},
        {"new file", QByteArray(), "b\r\nc\r\n"},
        {"empty file", "", "b\r\nc\r\n"},
        // The old last line keeps its text and no new line is glued onto it.
        {"old last line without a line end", "a;x", "a;x\r\nb\r\nc\r\n"},
        {"a lone CR ends a line", "a\r", "a\rb\r\nc\r\n"},
        {"a lone LF stays in the line", "a\n", "a\n\r\nb\r\nc\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        // A null array means that no file exists beforehand, while "" is empty but not null and
        // creates a file of zero bytes.
        if (!c.old.isNull())
            env.writeFile("e.dat", c.old);
        ASSERT_TRUE(LineFile::append(env.file("e.dat"), {"b", "c"}));
        EXPECT_EQ(env.readFile("e.dat"), c.stored);
    }
}

TEST(LineFile, AppendToAFolderOrOnAFullDiskKeepsTheOldFile)
{
    TestEnvironment env;
    QDir().mkpath(env.file("ordner.dat"));
    QString error;
    EXPECT_FALSE(LineFile::append(env.file("ordner.dat"), {"x"}, &error));
    EXPECT_TRUE(error.contains("ordner.dat"));

    // A file size limit stands in for a full disk.
    env.writeFile("e.dat", "alt\r\n");
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    // 2000 lines of 16 bytes make 32000 bytes, far above the limit of 4096. An append made in
    // place would leave part of them behind the old line.
    const bool ok = LineFile::append(env.file("e.dat"), QStringList(2000, "Wahr;a@x.de;;;"));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(env.readFile("e.dat"), QByteArray("alt\r\n"));
}

// Only regular files of a list's size are read: a pipe would block, a device
// never ends. Read and append refuse them at once and replace nothing.
TEST(LineFile, OnlyRegularFilesOfAListsSizeAreRead)
{
    TestEnvironment env;
    // Nobody opens the writing end, so an ordinary open for reading would hang the test here.
    ASSERT_EQ(mkfifo(QFile::encodeName(env.file("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(env.file("pipe"), env.file("pipe.dat")));
    ASSERT_TRUE(QFile::link("/dev/zero", env.file("zero.dat")));
    env.writeFile("big.dat", QByteArray(2000, 'x'));
    for (const char *name : {"pipe.dat", "zero.dat"}) {
        SCOPED_TRACE(name);
        const QString path = env.file(name);
        const LineFile::ReadResult r = LineFile::read(path);
        EXPECT_EQ(r.status, LineFile::ReadStatus::Failed);
        EXPECT_TRUE(r.error.contains("keine gewöhnliche Datei")) << r.error.toStdString();
        QString error;
        EXPECT_FALSE(LineFile::append(path, {"Wahr;a@b.de;A;B;Herr"}, &error));
        EXPECT_FALSE(error.isEmpty());
        // The links must survive: renaming a new list over the path would turn the link into a
        // regular file.
        EXPECT_TRUE(QFileInfo(path).isSymLink());
    }
    // The limit itself is still allowed: 2000 bytes fail at 1999 and pass at 2000.
    const RegularFile::Read big = RegularFile::readAll(env.file("big.dat"), 1999);
    EXPECT_EQ(big.status, RegularFile::Status::Failed);
    EXPECT_TRUE(big.error.contains("größer")) << big.error.toStdString();
    EXPECT_EQ(RegularFile::readAll(env.file("big.dat"), 2000).bytes.size(), 2000);
    EXPECT_EQ(RegularFile::readAll(env.file("fehlt.dat")).status, RegularFile::Status::Missing);
}

// An import killed at any moment leaves the old list or the complete new one,
// never a torn last line.
TEST(LineFile, KilledAppendLeavesTheOldOrTheCompleteNewList)
{
    TestEnvironment env;
    const QString path = env.file("emails.dat");
    QByteArray old;
    for (int i = 0; i < 1000; ++i)
        old += "Falsch;alt" + QByteArray::number(i) + "@example.org;Anna;Berg;Frau\r\n";
    const QByteArray pathBytes = path.toLocal8Bit();
    const char *count = "100000";
    // Starts the append child without waiting for it. The caller must collect the returned process
    // with waitpid, and pathBytes has to live until the spawn is done.
    auto start = [&] {
        char *argv[] = {const_cast<char *>(APPEND_CHILD), const_cast<char *>(pathBytes.constData()),
                        const_cast<char *>(count), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, APPEND_CHILD, nullptr, nullptr, argv, environ), 0);
        return pid;
    };

    // One whole run gives the complete new list and how long a run takes.
    env.writeFile("emails.dat", old);
    const auto t0 = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(start(), &status, 0);
    const auto whole = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QByteArray complete = env.readFile("emails.dat");
    ASSERT_TRUE(complete.startsWith(old));
    // 1000 old lines and 100000 appended ones, each with one LF.
    ASSERT_EQ(complete.count('\n'), 101000);

    // The fixed seed repeats the random sequence, but the moments still scale with the measured
    // duration.
    std::mt19937 random(20261219);
    // The range reaches a fifth beyond a whole run: for 200 ms it is 0 to 240 ms. About one kill
    // in six is thus due after the measured time, so finished runs turn up too.
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 6 / 5);
    int oldSeen = 0, newSeen = 0;
    for (int i = 0; i < 100; ++i) {
        // Each try starts from the old list again, since the one before may have completed the new
        // one.
        env.writeFile("emails.dat", old);
        const pid_t pid = start();
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        // A child that has already ended keeps its process number until waitpid, so this cannot
        // hit another process.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        const QByteArray now = env.readFile("emails.dat");
        if (now == old)
            ++oldSeen;
        else if (now == complete)
            ++newSeen;
        else
            ADD_FAILURE() << "try " << i << ": " << now.size() << " bytes, neither old nor new";
    }
    // The kills fell before and after the moment the new list took its place.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    // A kill after the temporary list got its name leaves it; the next start's
    // clean-up takes every such file and nothing else.
    AtomicFile::removeLeftovers(path);
    // All children have been waited for, so no temporary file is still in use during the clean-up.
    // Hidden entries are listed too, so a leftover cannot go unnoticed.
    EXPECT_EQ(QDir(env.programFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"emails.dat"});
}

// Windows-1252 leaves a few bytes, such as 0x81, without a character, yet decoding must keep them
// distinct for the way back. The emoji takes two UTF-16 units in a QString but becomes a single
// "?".
TEST(AnsiCodec, RoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(AnsiCodec::encode(AnsiCodec::decode(all)), all);
    EXPECT_FALSE(AnsiCodec::canEncode(QString::fromUtf8("日本")));
    EXPECT_EQ(AnsiCodec::encode(QString::fromUtf8("a😀b")), QByteArray("a?b"));
}

// One invalid sequence anywhere makes the whole text Windows-1252. The bytes C0 AF, for example,
// are a forbidden long form in UTF-8 and so become two characters. A leading byte order mark is
// dropped from the text.
TEST(LineFileDecode, ImportFilesAreUtf8OnlyWhenEveryByteSaysSo)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"UTF-8", "J\xc3\xbcrgen \xe2\x82\xac", QString::fromUtf8("Jürgen €")},
        {"UTF-8 with BOM", "\xef\xbb\xbfJ\xc3\xbcrgen", QString::fromUtf8("Jürgen")},
        {"only a BOM", "\xef\xbb\xbf", ""},
        {"Windows-1252", "J\xfcrgen \x80", QString::fromUtf8("Jürgen €")},
        {"overlong form is no UTF-8", "a\xc0\xaf", QString::fromUtf8("aÀ¯")},
        {"encoded surrogate is no UTF-8", "\xed\xa0\x80", QString::fromUtf8("í\u00a0€")},
        {"cut-off sequence is no UTF-8", "ok\xc3", QString::fromUtf8("okÃ")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LineFile::decode(c.bytes, LineFile::Encoding::Utf8WhenValid), c.text) << c.what;
    }
    // With Ansi asked for, valid UTF-8 is not recognised: C3 BC becomes two characters instead of
    // one.
    EXPECT_EQ(LineFile::decode("J\xc3\xbcrgen", LineFile::Encoding::Ansi), QString::fromUtf8("JÃ¼rgen"));
}
