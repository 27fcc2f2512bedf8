/*
 * Checks what the shell functions agree to open or start, and how the program folder is chosen and
 * filled. The shell tests install a launcher that records each ShellCall instead of starting
 * anything. The folder tests build small trees under the temporary root and point environment
 * variables at them, except the last, which needs the shipped data beside the test program.
 * Launcher, environment variables and program folder belong to the whole process, so what a test
 * changes can reach the tests after it.
 */
#include "common/ProgramFolder.h"
#include "common/Shell.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Shell, OnlyWebMailAndLocalTargetsOpen)
{
    TestEnvironment env;
    env.writeFile("vorschau.html", "<html></html>");
    QStringList opened;
    // Returning true reports a successful start, so a refusal in the table below comes from
    // CallWebsite itself.
    setShellLauncher([&opened](const ShellCall &c) {
        opened << c.target;
        return true;
    });
    struct Case { QString address; bool opens; QString target; };
    const QList<Case> cases = {
        {"https://www.example.org/seite?a=1", true, "https://www.example.org/seite?a=1"},
        {"http://example.org", true, "http://example.org"},
        {"mailto:anna@example.org", true, "mailto:anna@example.org"},
        {"www.example.org", true, "http://www.example.org"},
        {env.file("vorschau.html"), true, "file://" + env.file("vorschau.html")},
        {"javascript:alert(1)", false, {}},
        {"file:///etc/passwd", false, {}},
        {"smb://server/share", false, {}},
        {"; rm -rf /", false, {}},
        {"", false, {}},
    };
    for (const Case &c : cases) {
        opened.clear();
        const int result = CallWebsite(c.address);
        // As with ShellExecute on Windows, a result above 32 means success.
        EXPECT_EQ(result > 32, c.opens) << c.address.toStdString();
        EXPECT_EQ(opened.isEmpty() ? QString() : opened.first(), c.target) << c.address.toStdString();
    }
    opened.clear();
    EXPECT_TRUE(ShellExecuteFile(env.programFolder(), 1, "open"));   // a folder opens as a file URL
    EXPECT_FALSE(ShellExecuteFile(env.file("vorschau.html"), 1, "delete"));
    // Drops the lambda, whose reference to the local list would dangle once the test returns.
    setShellLauncher({});
}

TEST(Shell, ProgramsStartOnlyFromAnExecutableFile)
{
    TestEnvironment env;
    env.writeFile("tool.sh", "#!/bin/sh\n");
    QStringList started;
    setShellLauncher([&started](const ShellCall &c) {
        // Only program starts are recorded, so a document opened from the same file leaves the
        // list empty.
        if (c.program)
            started << c.target;
        return true;
    });
    EXPECT_FALSE(StartProgram(env.file("tool.sh")));  // not executable
    // Nothing but the permissions changes between the refused and the accepted start, so the
    // execute right alone decides.
    QFile::setPermissions(env.file("tool.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(StartProgram(env.file("tool.sh")));
    EXPECT_FALSE(StartProgram(env.file("missing")));
    EXPECT_EQ(started, QStringList{env.file("tool.sh")});
    // Opening a document never runs it, executable or not.
    started.clear();
    ShellExecuteFile(env.file("tool.sh"), 1, "open");
    EXPECT_TRUE(started.isEmpty());
    setShellLauncher({});
}

TEST(ProgramFolder, ChosenByArgumentThenEnvironmentAndSeededWithoutOverwriting)
{
    TestEnvironment env;
    QDir().mkpath(env.root() + "/res/vorlagen");
    QFile f(env.root() + "/res/vorlagen/vorlage1.html");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("shipped");
    f.close();
    // The page templates have their own way into the program folder.
    QDir().mkpath(env.root() + "/res/scripts");
    QFile page(env.root() + "/res/scripts/html_script1.txt");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    qputenv("ORVANE_RESOURCES", (env.root() + "/res").toUtf8());

    const QString byArgument = env.root() + "/arg";
    const QString byEnvironment = env.root() + "/env";
    qputenv("ORVANE_HOME", byEnvironment.toUtf8());
    // The argument wins although ORVANE_HOME is set too; without the argument, the variable
    // decides. Both calls also fill their folder, which the checks below build on.
    EXPECT_EQ(ProgramFolder::initialize({"prog", "--program-folder", byArgument}), byArgument);
    EXPECT_EQ(ProgramFolder::initialize({"prog"}), byEnvironment);
    EXPECT_TRUE(QFile::exists(byEnvironment + "/vorlagen/vorlage1.html"));
    EXPECT_FALSE(QFile::exists(byEnvironment + "/scripts"));

    QFile own(byArgument + "/vorlagen/vorlage1.html");
    // This open works only because the first initialize made the vorlagen folder under byArgument.
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write("mine");
    own.close();
    // Names the same folder again, this time in the spelling with an equals sign. Filling it a
    // second time must leave the changed file alone, so it reads "mine" and not "shipped".
    ProgramFolder::initialize({"prog", "--program-folder=" + byArgument});
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("mine"));
    EXPECT_EQ(ProgramFolder::file("emails.dat"), byArgument + "/emails.dat");
    qunsetenv("ORVANE_HOME");
    qunsetenv("ORVANE_RESOURCES");
}

// The shipped data is found beside the program's own folder, as in an install,
// and seeds a fresh program folder with every shipped file but the page templates
// (scripts/), which come through their own shipment.
TEST(ProgramFolder, ShippedDataLiesBesideTheProgram)
{
    TestEnvironment env;
    const QString shipped = ProgramFolder::resourceFolder();
    // cleanPath folds the "..": a program in /opt/x/bin expects its data in
    // /opt/x/share/orvane-newsletter.
    EXPECT_EQ(shipped, QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/orvane-newsletter"));
    ASSERT_TRUE(QFileInfo(shipped + "/vorlagen/haupt.html").isFile());

    const QString fresh = env.root() + "/fresh";
    ProgramFolder::setPath(fresh, true);
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString relative = QDir(shipped).relativeFilePath(it.next());
        // The expected value depends on the path: a file under scripts/ must be missing, any other
        // must be there.
        EXPECT_EQ(QFileInfo(fresh + "/" + relative).isFile(), !relative.startsWith("scripts/")) << qPrintable(relative);
        ++files;
    }
    // With a nearly empty shipment the loop would pass after checking next to nothing.
    EXPECT_GT(files, 10);
    ProgramFolder::setPath(env.programFolder(), false);
}
