#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"
#include "workbench/startup/Startup.h"
#include "workbench/startup/frmSplash.h"

#include "common/Forms.h"
#include "common/RuntimeError.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs the event loop until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The driven clock: checks the splash's timer is set as the window sets it (two
// seconds, once) and that nothing opened before it, then lets it run out now.
void runOutSplashTimer(frmSplash *splash)
{
    ASSERT_TRUE(splash->Timer1->isActive());
    EXPECT_EQ(splash->Timer1->interval(), 2000);
    EXPECT_TRUE(splash->Timer1->isSingleShot());
    QCoreApplication::processEvents();
    EXPECT_EQ(existingForm<Form1>(), nullptr);
    splash->Timer1->start(0);
}

frmSplash *openSplash()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *s = qobject_cast<frmSplash *>(w); s && !s->property("orvaneUnloaded").toBool())
            return s;
    return nullptr;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setErrorReportHandler([this](int, const QString &, const QString &) { ++m_reports; });
    }
    void TearDown() override
    {
        Form1::windowHooks().openTemplateInstaller = {};
        if (Form1 *f = existingForm<Form1>())
            delete f;
        if (frmSplash *s = openSplash())
            delete s;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmSplash::restoreDefaultPointer();
        setErrorReportHandler({});
    }

    TestEnvironment m_env;
    ScriptedPrompt m_prompt;
    int m_reports = 0;
};

TEST_F(StartupTest, SplashShowsTheVersionUnderTheHourglass)
{
    startProgram();
    frmSplash *s = openSplash();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->windowFlags() & Qt::FramelessWindowHint);
    // Its closing must not count as the program's last window closing.
    EXPECT_FALSE(s->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(s->size(), QSize(423, 259));
    EXPECT_EQ(s->Label1->text(), QStringLiteral("3.2.2"));
    EXPECT_FALSE(s->Image1->pixmap().isNull());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(s->Timer1->isActive());
    EXPECT_EQ(s->Timer1->interval(), 2000);
    // Nothing else is open while the splash is up.
    EXPECT_EQ(existingForm<Form1>(), nullptr);
}

// The template file decides between the installer and the main window; either
// way the splash is gone, the pointer is the default one, and the step runs once.
TEST_F(StartupTest, TemplateFileChoosesInstallerOrMainWindow)
{
    const struct {
        const char *label;
        bool templatePresent;
        int installerRuns;
    } cases[] = {
        {"no template", false, 0},
        {"template waiting", true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.templatePresent)
            m_env.writeFile("html_script1.txt", "<html></html>");
        int installerRuns = 0;
        bool splashClosedBeforeInstaller = false;
        Form1::windowHooks().openTemplateInstaller = [&] {
            ++installerRuns;
            splashClosedBeforeInstaller = openSplash() == nullptr || !openSplash()->isVisible();
            defaultForm<Form1>()->show(); // what the installer does at its end
        };

        startProgram();
        QPointer<frmSplash> splash = openSplash();
        ASSERT_TRUE(splash);
        runOutSplashTimer(splash);
        ASSERT_TRUE(waitFor([] { return existingForm<Form1>() && existingForm<Form1>()->isVisible(); }, 10000));
        // Gone with its timer, so the step cannot run a second time.
        waitFor([&] { return splash.isNull(); }, 2000);
        EXPECT_TRUE(splash.isNull());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(installerRuns, c.installerRuns);
        if (c.installerRuns) {
            EXPECT_TRUE(splashClosedBeforeInstaller);
        }
        EXPECT_TRUE(existingForm<Form1>()->isLoaded());
        EXPECT_EQ(m_reports, 0);
        EXPECT_TRUE(m_prompt.records.isEmpty());

        delete existingForm<Form1>();
        QFile::remove(m_env.file("html_script1.txt"));
        Form1::windowHooks().openTemplateInstaller = {};
    }
}

// An error in the timer step shows its number and description under the program's
// title and ends the step: the pointer is the default one and nothing runs again.
TEST_F(StartupTest, ErrorInTheTimerStepIsShownOnce)
{
    m_env.writeFile("html_script1.txt", "x");
    int installerRuns = 0;
    Form1::windowHooks().openTemplateInstaller = [&] {
        ++installerRuns;
        throw RuntimeError::fileNotFound();
    };
    startProgram();
    QPointer<frmSplash> splash = openSplash();
    ASSERT_TRUE(splash);
    runOutSplashTimer(splash);
    ASSERT_TRUE(waitFor([&] { return !m_prompt.records.isEmpty(); }, 10000));
    // Gone with its timer, so the step cannot run a second time.
    EXPECT_TRUE(waitFor([&] { return splash.isNull(); }, 2000));
    EXPECT_EQ(installerRuns, 1);
    ASSERT_EQ(m_prompt.records.size(), 1);
    EXPECT_EQ(m_prompt.records[0].message.text, QStringLiteral("53 Datei nicht gefunden"));
    EXPECT_TRUE(m_prompt.records[0].message.title.isEmpty()); // the program's title
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(openSplash(), nullptr);
    EXPECT_EQ(existingForm<Form1>(), nullptr);
    EXPECT_EQ(m_reports, 0);
}

// Without an attached installer the user is told so, and the main window still opens.
TEST_F(StartupTest, MissingInstallerIsReportedAndTheMainWindowOpens)
{
    m_env.writeFile("html_script1.txt", "x");
    startProgram();
    frmSplash *splash = openSplash();
    ASSERT_NE(splash, nullptr);
    runOutSplashTimer(splash);
    ASSERT_TRUE(waitFor([] { return existingForm<Form1>() && existingForm<Form1>()->isVisible(); }, 10000));
    waitFor([] { return openSplash() == nullptr; }, 2000);
    EXPECT_EQ(openSplash(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(m_prompt.messageTexts(),
              QStringList{QStringLiteral("Das Fenster \"scriptinstall\" ist in dieser Programmversion nicht verfügbar.")});
}

}
