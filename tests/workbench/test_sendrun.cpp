/*
 * Checks the rules of a send run that need neither a window nor a mail server: replacing markers,
 * reading the number boxes, and naming the run folder and the archive files. The tests are mostly
 * tables of input and expected result run through the static functions of SendRun. Those about
 * folders work in a TestEnvironment and look at what is really on the disk afterwards. An empty
 * optional in a table means that the input is refused.
 */
#include "workbench/SendRun.h"

#include "common/Product.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

RecipientRecord row(QString email, QString vorname, QString nachname, QString anrede)
{
    return {"Wahr", email, vorname, nachname, anrede};
}

}

// The replacements run one after the other over the whole text. With the salutation "<VORNAME>",
// "<ANREDE>" first becomes "<VORNAME>" and the next step turns that into "Anna". The other way
// round, a first name "<ANREDE>" stays, because the step for that marker is already over.
TEST(SendRunRules, MarkersAreReplacedInTheirOrderInTheirOwnPartOnly)
{
    struct Case { RecipientRecord r; QString text; bool html; QString expected; };
    const RecipientRecord anna = row("anna@example.org", "Anna", "Berg", "Liebe");
    const QList<Case> cases = {
        {anna, "&lt;ANREDE&gt; &lt;VORNAME&gt; &lt;NACHNAME&gt;, &lt;EMAIL&gt; von &lt;EMPFAENGER_ANZAHL&gt;", true,
         "Liebe Anna Berg, anna@example.org von 10"},
        {anna, "<ANREDE> <VORNAME> <NACHNAME>, <EMAIL> von <EMPFAENGER_ANZAHL>", false,
         "Liebe Anna Berg, anna@example.org von 10"},
        // each part knows only its own form of the markers
        {anna, "<ANREDE> <EMAIL> <EMPFAENGER_ANZAHL>", true, "<ANREDE> <EMAIL> <EMPFAENGER_ANZAHL>"},
        {anna, "&lt;ANREDE&gt; &lt;EMAIL&gt;", false, "&lt;ANREDE&gt; &lt;EMAIL&gt;"},
        // the unsubscribe marker is the same in both parts
        {anna, "?u=!EMAIL!&x=!EMAIL!", true, "?u=anna@example.org&x=anna@example.org"},
        {anna, "?u=!EMAIL!", false, "?u=anna@example.org"},
        // a value holding a later marker is replaced again by the later step
        {row("a@b", "Anna", "Berg", "&lt;VORNAME&gt;"), "&lt;ANREDE&gt;", true, "Anna"},
        {row("a@b", "Anna", "Berg", "&lt;VORNAME&gt;"), "<ANREDE>", false, "&lt;VORNAME&gt;"},
        {row("a@b", "Anna", "Berg", "<VORNAME>"), "<ANREDE>", false, "Anna"},
        // an earlier marker inside a later value stays
        {row("a@b", "<ANREDE>", "Berg", "Herr"), "<VORNAME>", false, "<ANREDE>"},
        {row("x@y", "", "", ""), "[<ANREDE>|<VORNAME>|<NACHNAME>]", false, "[||]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SendRun::personalize(c.text, c.r, 10, c.html), c.expected) << c.text.toStdString();
    // The count goes in as plain digits: 0 is written out instead of left empty, and 12345 gets no
    // thousands separator.
    EXPECT_EQ(SendRun::personalize("<EMPFAENGER_ANZAHL>", anna, 0, false), "0");
    EXPECT_EQ(SendRun::personalize("<EMPFAENGER_ANZAHL>", anna, 12345, false), "12345");
}

TEST(SendRunRules, NumberBoxesFollowTheConversionRules)
{
    // The whole text must be a number, with blanks around it allowed: " 587 " gives 587, while
    // "25abc" is refused. Values outside 1 to 65535 are refused like text that is no number.
    struct PortCase { QString text; std::optional<int> port; };
    const QList<PortCase> ports = {
        {"25", 25}, {" 587 ", 587}, {"2525", 2525}, {"65535", 65535},
        {"", std::nullopt}, {"abc", std::nullopt}, {"25abc", std::nullopt},
        {"99999999999", std::nullopt}, {"70000", std::nullopt}, {"0", std::nullopt}, {"-25", std::nullopt},
    };
    for (const PortCase &c : ports)
        EXPECT_EQ(SendRun::portNumber(c.text), c.port) << c.text.toStdString();

    EXPECT_EQ(SendRun::priorityCode(0), 1);
    EXPECT_EQ(SendRun::priorityCode(1), 3);
    EXPECT_EQ(SendRun::priorityCode(2), 5);
    EXPECT_EQ(SendRun::priorityCode(-1), std::nullopt);
    EXPECT_EQ(SendRun::priorityCode(3), std::nullopt);

    // Here the leading number is enough, so "12kB" gives 12 and "abc" gives 0. Halves go to the
    // even neighbour: 2.5 becomes 2, 3.5 becomes 4. With zipping off the text is not read at all,
    // so even a number that is too large gives 0 and no refusal.
    struct ZipCase { bool on; QString kb; std::optional<int> threshold; };
    const QList<ZipCase> zips = {
        {true, "10", 10}, {true, "2.5", 2}, {true, "3.5", 4}, {true, "abc", 0}, {true, "", 0},
        {true, "12kB", 12}, {true, "99999999999", std::nullopt},
        {false, "10", 0}, {false, "99999999999", 0}, {false, "abc", 0},
    };
    for (const ZipCase &c : zips)
        EXPECT_EQ(SendRun::zipThreshold(c.on, c.kb), c.threshold) << c.kb.toStdString() << " on=" << c.on;
}

TEST(SendRunRules, MailerIdentificationNamesVersionAndMaker)
{
    EXPECT_EQ(SendRun::mailerIdentification(),
              QStringLiteral("Orvane-Newsletter V3.2.2 (") + Product::MakerWebAddress() + ")");
}

TEST(SendRunRules, RunFolderIsNamedByStartTimeAndNeverReused)
{
    TestEnvironment env;
    const QString archiv = env.file("archiv");
    ASSERT_TRUE(QDir().mkpath(archiv));
    // Day, month, hour, minute and second all have one digit, so a missing leading zero would show
    // up in the name.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4));
    EXPECT_EQ(SendRun::runFolderName(when), "07032026_090504");
    EXPECT_EQ(SendRun::runFolderName(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))), "31122026_235959");

    // Two runs in the same second get two folders; the first keeps its files.
    const QString first = SendRun::createRunFolder(archiv, when);
    EXPECT_EQ(first, "07032026_090504");
    env.writeFile("archiv/" + first + "/a@b.EML", "first run");
    // The name is taken, so mkdir fails and a number is added: the second run gets
    // "07032026_090504_2".
    const QString second = SendRun::createRunFolder(archiv, when);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.startsWith(first));
    EXPECT_TRUE(QFileInfo(archiv + "/" + second).isDir());
    EXPECT_EQ(env.readFile("archiv/" + first + "/a@b.EML"), "first run");
    // Creates a third folder; the counter has to go on past the number already used.
    EXPECT_NE(SendRun::createRunFolder(archiv, when), second);

    // Without the archiv folder the name is still formed and nothing is created.
    TestEnvironment bare;
    EXPECT_EQ(SendRun::createRunFolder(bare.file("archiv"), when), "07032026_090504");
    EXPECT_FALSE(QFileInfo::exists(bare.file("archiv")));
}

TEST(SendRunRules, ArchiveFileNameStaysInsideTheRunFolder)
{
    // Separators and control characters each become one "_", while dots stay: "../../x@y" turns
    // into ".._.._x@y". A name that is empty or only ".." gets a "_" in front, so ".." with an
    // empty format ends as "_...", its last dot being the one before the extension.
    struct Case { QString address; QString format; QString expected; };
    const QList<Case> cases = {
        {"anna@example.org", "EML", "anna@example.org.EML"},
        {"anna@example.org", "TXT", "anna@example.org.TXT"},
        {"../../x@y", "EML", ".._.._x@y.EML"},
        {"..\\..\\x@y", "TXT", ".._.._x@y.TXT"},
        {"/etc/passwd", "EML", "_etc_passwd.EML"},
        {"a\r\nb\tc", "EML", "a__b_c.EML"},
        {"", "EML", "_.EML"},
        {"..", "", "_..."},
        {"x@y", "../E", "x@y..._E"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SendRun::archiveFileName(c.address, c.format), c.expected) << c.address.toStdString();

    // The name is cut to 120 characters before the extension is added, so the ending survives: 120
    // letters and ".EML" make 124 bytes.
    const QString longName = SendRun::archiveFileName(QString(5000, u'a') + "@example.org", "EML");
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(".EML"));
    // The limit counts bytes, not characters. An umlaut takes two in UTF-8, so 120 of them and
    // ".EML" make 244.
    const QString longUmlauts = SendRun::archiveFileName(QString(5000, u'ü'), "EML");
    EXPECT_LE(longUmlauts.toUtf8().size(), 255);

    // Whatever the address, the file lands directly inside the run folder.
    TestEnvironment env;
    const QString runFolder = env.file("archiv/01012026_000000");
    ASSERT_TRUE(QDir().mkpath(runFolder));
    for (const QString &address : {QString("../../x@y"), QString("../.."), QString(".."), QString("a/../../b")}) {
        const QFileInfo target(runFolder + "/" + SendRun::archiveFileName(address, "EML"));
        // cleanPath resolves any ".." left in the path, so a name that climbed out of the folder
        // would give a different directory.
        EXPECT_EQ(QDir::cleanPath(target.absolutePath()), QDir::cleanPath(runFolder)) << address.toStdString();
    }
}
