// The checked whole-file writer on a full disk: nothing half-written is
// reported as written, the old file stays, no temporary file is left.
#include "common/AtomicFile.h"
#include "common/LineFile.h"
#include "common/SecretProtection.h"
#include "common/Settings.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Returns a marker text for a file that cannot be opened, so a lost file is not mistaken for an
// empty one in the comparisons.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(AtomicFile, WritesWholeAndReplacesTheOldFile)
{
    TestEnvironment env;
    env.writeFile("a.txt", "alt");
    const QByteArray big(300 * 1024, 'z');
    EXPECT_TRUE(AtomicFile::writeWhole(env.file("a.txt"), big));
    EXPECT_EQ(env.readFile("a.txt"), big);
    EXPECT_TRUE(AtomicFile::writeWhole(env.file("leer.txt"), QByteArray()));
    EXPECT_EQ(env.readFile("leer.txt"), QByteArray());
    // Counts a.txt and leer.txt; a temporary file left in the folder would make it three.
    EXPECT_EQ(QDir(env.programFolder()).entryList(QDir::Files).size(), 2);
}

TEST(AtomicFile, NothingIsReportedWrittenOnAFullDisk)
{
    TestEnvironment env;
    FullDisk disk;
    const QByteArray old = "Wahr;alt@example.org;A;B;Herr\r\n";
    // Each case has a file name of its own, so its old contents can be checked separately and the
    // number of files at the end must equal the number of cases.
    struct Case {
        const char *kind;
        QString name;
        std::function<bool(const QString &path)> write;
    };
    const Case cases[] = {
        // The small writes are the ones a buffered writer reports as done.
        {"whole file, one byte", "eins.txt", [](const QString &p) { return AtomicFile::writeWhole(p, "x"); }},
        {"whole file, 200 kB", "gross.txt",
         [](const QString &p) { return AtomicFile::writeWhole(p, QByteArray(200 * 1024, 'y')); }},
        {"line file", "emails.dat",
         [](const QString &p) { return LineFile::write(p, {"Wahr;neu@example.org;C;D;Frau"}); }},
        {"streamed in pieces", "mail.txt",
         [](const QString &p) {
             // The results of the ten writes, 1000 bytes together, are not looked at. The caller
             // relies on commit alone to report that something failed on the way.
             AtomicFile f(p);
             if (!f.open())
                 return false;
             for (int i = 0; i < 10; ++i)
                 f.write(QByteArray(100, 'm'));
             return f.commit();
         }},
    };
    // All old files are laid down while there is still room, before the first case fills the disk.
    for (const Case &c : cases)
        ASSERT_TRUE(disk.prepare(c.name, old)) << c.kind;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        bool written = true;
        {
            // The disk is full only while this object lives. The inner block ends that before the
            // old contents are read back.
            FullDisk::Writing full(disk);
            written = c.write(disk.path(c.name));
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(readAll(disk.path(c.name)), old);
    }
    // No temporary file left behind.
    EXPECT_EQ(disk.files().size(), std::size(cases)) << disk.files().join(", ").toStdString();
}

TEST(AtomicFile, TheKeyFileIsNotCreatedHalfOnAFullDisk)
{
    TestEnvironment env;
    FullDisk disk;
    // Moves the settings onto the small disk. The program's folder is made beforehand, so that the
    // missing space is met while writing the key and not while creating the folder.
    Settings::setRootFolder(disk.folder());
    ASSERT_TRUE(QDir().mkpath(disk.folder() + "/Orvane-Newsletter"));
    QString stored;
    {
        FullDisk::Writing full(disk);
        stored = SecretProtection::protect("geheim");
    }
    // No key, so nothing protected; and no empty key file, which would make
    // every later password unprotectable.
    EXPECT_TRUE(stored.isEmpty()) << stored.toStdString();
    EXPECT_FALSE(QFile::exists(SecretProtection::keyFilePath()));
    // The root folder is a process-wide setting and must not go on pointing at the small disk.
    Settings::setRootFolder(env.configFolder());
}
