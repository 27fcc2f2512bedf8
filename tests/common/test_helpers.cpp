/*
 * Checks small shared helpers: text replacement, path queries, the pause, product data, number
 * conversion and the passing over of runtime errors. Tables pair an input with its expected
 * result, and a loop sends every row through the same calls. Tests that need files or settings
 * create a TestEnvironment first and work through it. The pause clock is a replaceable hook
 * outside the test, so the test that sets it also clears it.
 */
#include "common/PauseSeconds.h"
#include "common/Product.h"
#include "common/TextHelpers.h"
#include "common/VbConvert.h"
#include "common/RuntimeError.h"
#include "common/Settings.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

// Matches do not overlap: in "aaaa" the search for "aa" finds two, giving "bb". If inserted text
// were scanned again, the "!EMAIL!" row would never end, because its replacement contains the
// search text. An empty search text must leave the text as it is.
TEST(StringReplace, ReplacesLeftToRightWithoutRescanning)
{
    struct Case { QString text, find, repl, expected; };
    const QList<Case> cases = {
        {"<VORNAME> <VORNAME>", "<VORNAME>", "Anna", "Anna Anna"},
        {"aaa", "a", "aa", "aaaaaa"},                   // inserted text is not scanned again
        {"!EMAIL!", "!EMAIL!", "!EMAIL!x", "!EMAIL!x"},
        {"aaaa", "aa", "b", "bb"},
        {"Abc", "a", "x", "Abc"},                       // case-sensitive
        {"text", "", "x", "text"},
        {"", "a", "b", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StringReplace(c.text, c.find, c.repl), c.expected) << c.text.toStdString();
}

TEST(PathHelpers, FolderExists3SeesFilesFoldersAndHiddenEntries)
{
    TestEnvironment env;
    env.writeFile("file.txt", "x");
    env.writeFile(".hidden", "x");
    QDir().mkpath(env.file("folder"));
    EXPECT_TRUE(FolderExists3(env.file("folder")));
    EXPECT_TRUE(FolderExists3(env.file("file.txt")));
    // Directory listings leave out dot files by default, so a check built on one would miss this
    // entry.
    EXPECT_TRUE(FolderExists3(env.file(".hidden")));
    EXPECT_FALSE(FolderExists3(env.file("none")));
    EXPECT_FALSE(FolderExists3(""));
    EXPECT_TRUE(IsFilePath(env.file("file.txt")));
    EXPECT_FALSE(IsFilePath(env.file("none")));
}

// The row across midnight starts at 23:59:59.500 and must end at 00:00:00.500 on the next day. A
// pause counting seconds since midnight would see its clock fall back to 0 there.
TEST(PauseSeconds, WaitsAcrossMidnight)
{
    struct Case { const char *name; QDateTime start; double pause; double expectedElapsed; };
    const QDate day(2026, 12, 31);
    const QList<Case> cases = {
        {"plain", QDateTime(day, QTime(12, 0, 0)), 1.0, 1.0},
        {"across midnight", QDateTime(day, QTime(23, 59, 59, 500)), 1.0, 1.0},
        {"ends exactly at midnight", QDateTime(day, QTime(23, 59, 59)), 1.0, 1.0},
        {"zero", QDateTime(day, QTime(8, 0)), 0.0, 0.0},
    };
    for (const Case &c : cases) {
        QDateTime t = c.start;
        // The clock moves on 10 ms whenever it is read, so time passes only through the readings
        // PauseSeconds makes. The upper bound of 0.05 s therefore allows about five readings too
        // many.
        setPauseClock([&t] { t = t.addMSecs(10); return t; });
        PauseSeconds(float(c.pause));
        // The hook holds a reference to t, which ends with this round, so it has to be cleared
        // here.
        setPauseClock({});
        const double elapsed = c.start.msecsTo(t) / 1000.0;
        EXPECT_GE(elapsed, c.expectedElapsed) << c.name;
        EXPECT_LE(elapsed, c.expectedElapsed + 0.05) << c.name;
    }
}

TEST(Product, VersionWithoutLeadingZeros)
{
    EXPECT_EQ(Product::formatVersion("3.02.0002"), "3.2.2");
    EXPECT_EQ(Product::formatVersion("10.00.0100"), "10.0.100");
    // These two expectations hold the current version and must change together with it.
    EXPECT_EQ(Product::version(), "3.2.2");
    EXPECT_EQ(Product::caption(), "Orvane-Newsletter V3.2.2");
}

// Every maker address is a [Support] setting over a built-in default; an empty
// or missing value (and a port that is none) gives the default.
TEST(Product, MakerAddressesComeFromTheSupportSettings)
{
    TestEnvironment env;
    struct Case {
        const char *key;
        std::function<QString()> value;
        QString builtIn;
        QString set;
    } cases[] = {
        {"WebAddress", Product::MakerWebAddress, Product::kDefaultMakerWebAddress, "https://www.example.net"},
        {"ForumAddress", Product::ForumPageAddress, Product::kDefaultForumPageAddress, "https://forum.example.net"},
        {"ProductAddress", Product::ProductPageAddress, Product::kDefaultProductPageAddress, "https://example.net/nl"},
        {"SMTPHost", Product::SupportSmtpHost, Product::kDefaultSupportSmtpHost, "mail.example.net"},
        {"MailAddress", Product::SupportMailAddress, Product::kDefaultSupportMailAddress, "hilfe@example.net"},
        {"SMTPPort", [] { return QString::number(Product::SupportSmtpPort()); }, "25", "587"},
    };
    // The same getter is asked three times, so a value remembered from the first call would fail
    // the second check.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.value(), c.builtIn);
        Settings::set("Support", c.key, c.set);
        EXPECT_EQ(c.value(), c.set);
        Settings::set("Support", c.key, "");
        EXPECT_EQ(c.value(), c.builtIn);
    }
    // 70000 is a number but lies above the highest port, 65535, so the default applies.
    Settings::set("Support", "SMTPPort", "70000");
    EXPECT_EQ(Product::SupportSmtpPort(), 25);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. valInt turns text
// without a number into 0, where toIntStrict throws error 13.
TEST(VbConvert, NumberRules)
{
    struct Case { QString text; int valInt; };
    const QList<Case> cases = {{"25", 25}, {"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"", 0},
                               {" 12abc", 12}, {"-1.5", -2}, {"&H1F", 31}, {"1e2", 100}};
    for (const Case &c : cases)
        EXPECT_EQ(VbConvert::valInt(c.text), c.valInt) << c.text.toStdString();

    EXPECT_EQ(VbConvert::toIntStrict(" 587 "), 587);
    for (const QString bad : {"", "abc", "nb_Binary"}) {
        try {
            VbConvert::toIntStrict(bad);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number, 13);
        }
    }
    EXPECT_TRUE(VbConvert::toBoolStrict("Wahr"));
    EXPECT_FALSE(VbConvert::toBoolStrict("0"));
    EXPECT_THROW(VbConvert::toBoolStrict(""), RuntimeError);
}

// The return value tells whether the step ran through: false means error 13 or 75 was swallowed,
// and other errors reach the caller.
TEST(RuntimeError, PassingOverSkipsOnlyThirteenAndSeventyFive)
{
    int ran = 0;
    EXPECT_FALSE(runPassingOver13And75([] { throw RuntimeError::typeMismatch(); }));
    EXPECT_FALSE(runPassingOver13And75([] { throw RuntimeError::pathFileAccess(); }));
    EXPECT_TRUE(runPassingOver13And75([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    EXPECT_THROW(runPassingOver13And75([] { throw RuntimeError::fileNotFound(); }), RuntimeError);
}
