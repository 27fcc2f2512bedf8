#include "common/AnsiCodec.h"
#include "common/LineFile.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

struct ReadCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
};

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

TEST(LineFile, MissingAndUnreadableFilesAreToldApart)
{
    TestEnvironment env;
    EXPECT_EQ(LineFile::read(env.file("none.dat")).status, LineFile::ReadStatus::Missing);
    QDir().mkpath(env.file("folder.dat"));
    const auto r = LineFile::read(env.file("folder.dat"));
    EXPECT_EQ(r.status, LineFile::ReadStatus::Failed);
    EXPECT_FALSE(r.error.isEmpty());
}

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
    QFile::setPermissions(env.file("ro"), QFile::ReadOwner | QFile::ExeOwner);
    QString error;
    const bool written = LineFile::write(env.file("ro/list.dat"), {"new"}, &error);
    QFile::setPermissions(env.file("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lowered = old;
    lowered.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &lowered);
    const QStringList many(100, QStringLiteral("Wahr;someone@example.org;Vorname;Nachname;Frau"));
    QString error;
    const bool written = LineFile::write(env.file("emails.dat"), many, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(env.readFile("emails.dat"), QByteArray("Wahr;a@x.example;A;B;Herr\r\n"));
}

TEST(LineFile, AFolderInThePlaceOfTheFileIsNotReplaced)
{
    TestEnvironment env;
    QDir().mkpath(env.file("emails.dat/keep"));
    EXPECT_FALSE(LineFile::write(env.file("emails.dat"), {"x"}));
    EXPECT_TRUE(QDir(env.file("emails.dat/keep")).exists());
}

TEST(LineFile, AppendAddsLinesAtTheEnd)
{
    TestEnvironment env;
    env.writeFile("e.dat", "a\r\n");
    ASSERT_TRUE(LineFile::append(env.file("e.dat"), {"b", "c"}));
    EXPECT_EQ(env.readFile("e.dat"), QByteArray("a\r\nb\r\nc\r\n"));
}

TEST(AnsiCodec, RoundTripsEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(AnsiCodec::encode(AnsiCodec::decode(all)), all);
    EXPECT_FALSE(AnsiCodec::canEncode(QString::fromUtf8("日本")));
    EXPECT_EQ(AnsiCodec::encode(QString::fromUtf8("a😀b")), QByteArray("a?b"));
}
