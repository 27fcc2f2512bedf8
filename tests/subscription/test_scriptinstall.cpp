#include "subscription/SubscriptionService.h"
#include "subscription/TemplateShipment.h"
#include "subscription/script_erstellen.h"
#include "subscription/scriptinstall.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"
#include "workbench/startup/Startup.h"
#include "workbench/startup/frmSplash.h"

#include "common/Forms.h"
#include "common/PauseSeconds.h"
#include "common/ProgramFolder.h"
#include "common/RuntimeError.h"
#include "platform/widgets/moxText.h"
#include "platform/widgets/xpCheck.h"
#include "platform/widgets/xpProgress.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QStringList kTemplates = {"html_script1.txt", "html_script1_div.txt", "html_script2.txt",
                                "html_script2_div.txt", "html_script3.txt", "html_script3_div.txt"};

QByteArray newTemplate(const QString &name) { return "<html><body>neu " + name.toUtf8() + "</body></html>"; }
QByteArray oldTemplate(const QString &name) { return "<html><body>alt " + name.toUtf8() + "</body></html>"; }

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

bool mainWindowShown() { return existingForm<Form1>() && existingForm<Form1>()->isVisible(); }

// Notes, for every box, whether the main window was open when it came up.
class NotingPrompt : public ScriptedPrompt {
public:
    Answer message(const Message &m) override
    {
        mainWindowAtBox << mainWindowShown();
        return ScriptedPrompt::message(m);
    }
    QList<bool> mainWindowAtBox;
};

// What the window showed while it worked: one entry per change of phase.
struct Phase {
    QString label3;
    bool image1;
    bool image2;
    bool totalShown;
    bool operator==(const Phase &) const = default;
};

void PrintTo(const Phase &p, std::ostream *os)
{
    *os << "{" << p.label3.toStdString() << ", Image1 " << p.image1 << ", Image2 " << p.image2 << ", total "
        << p.totalShown << "}";
}

const Phase kReplacing{"Alte Scripte löschen...", true, false, false};
const Phase kInstalling{"Installiere aktuelles Script:", false, true, true};

// A temporary program folder, shipped templates of its own (ORVANE_RESOURCES) and
// the pause clock driven one millisecond per look, so that the installer's
// 9 or 12 seconds of pauses pass at once and every look samples the window.
class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("ORVANE_RESOURCES", (m_env.root() + "/res").toUtf8());
        ship("3.2.2");
        setPauseClock([this] { return tick(); });
        setErrorReportHandler([this](int number, const QString &description, const QString &form) {
            m_reports << QStringLiteral("%1|%2|%3").arg(number).arg(description, form);
            m_mainWindowAtReport = mainWindowShown();
        });
    }
    void TearDown() override
    {
        setPauseClock({});
        setErrorReportHandler({});
        Form1::windowHooks().openTemplateInstaller = {};
        delete existingForm<Form1>();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<scriptinstall *>(w) || qobject_cast<frmSplash *>(w))
                delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmSplash::restoreDefaultPointer();
        qunsetenv("ORVANE_RESOURCES");
    }

    void ship(const QByteArray &version)
    {
        QDir().mkpath(m_env.root() + "/res/scripts");
        for (const QString &name : kTemplates)
            writeAt(m_env.root() + "/res/scripts/" + name, newTemplate(name));
        writeAt(m_env.root() + "/res/scripts/version", version + "\n");
    }
    static void writeAt(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
    }
    void putNewTemplates(const QStringList &names = kTemplates)
    {
        for (const QString &name : names)
            m_env.writeFile(name, newTemplate(name));
    }
    void putOldTemplates()
    {
        for (const QString &name : kTemplates)
            m_env.writeFile("scripts/" + name, oldTemplate(name));
    }

    QDateTime tick()
    {
        m_now = m_now.addMSecs(1);
        if (auto *w = existingForm<scriptinstall>(); w && w->isVisible()) {
            const Phase p{w->Label3->text(), w->Image1->isVisible(), w->Image2->isVisible(), w->Label2->isVisible()};
            if (m_phases.isEmpty() || m_phases.last() != p)
                m_phases << p;
            if (m_counts.isEmpty() || m_counts.last() != w->Label2->text())
                m_counts << w->Label2->text();
            if (p == kReplacing)
                m_replacingBar = w->xpProgress1->Value();
            m_totalBar = w->xpProgress2->Value();
            m_mainWindowWhileWorking |= mainWindowShown();
            m_windowIsRight &= !w->parentWidget() && !w->isModal() && w->size() == QSize(475, 169)
                               && !(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            if (m_closeWhileWorking) {
                m_closeWhileWorking = false;
                w->close();
                m_closeIgnored = w->isVisible();
            }
        }
        return m_now;
    }
    double pausedSeconds() const { return m_start.msecsTo(m_now) / 1000.0; }

    // Runs the installer as the start-up window opens it; true when it is gone.
    bool runInstaller()
    {
        scriptinstall::open();
        return waitFor([] { return existingForm<scriptinstall>() == nullptr; }, 5000);
    }

    void expectInstalledFromShipment(const QStringList &names = kTemplates)
    {
        for (const QString &name : names) {
            EXPECT_EQ(m_env.readFile("scripts/" + name), newTemplate(name)) << name.toStdString();
            EXPECT_FALSE(QFile::exists(m_env.file(name))) << name.toStdString();
        }
    }

    void expectScriptGeneratorUsesNewTemplates()
    {
        script_erstellen dialog;
        EXPECT_EQ(dialog.moxHTML->Text(), QString::fromUtf8(newTemplate("html_script1.txt")));
        dialog.DIVlayer->setValue(1);
        dialog.moxText1->setListIndex(2);
        EXPECT_EQ(m_env.readFile("scripts/index.html"), newTemplate("html_script3_div.txt"));
    }

    TestEnvironment m_env;
    NotingPrompt m_prompt;
    const QDateTime m_start{QDate(2026, 3, 2), QTime(10, 0)};
    QDateTime m_now = m_start;
    QList<Phase> m_phases;
    QStringList m_counts;
    double m_replacingBar = 0;
    double m_totalBar = 0;
    bool m_mainWindowWhileWorking = false;
    bool m_windowIsRight = true;
    bool m_closeWhileWorking = false;
    bool m_closeIgnored = false;
    QStringList m_reports;
    bool m_mainWindowAtReport = false;
};

const QStringList kCounts = {"Gesamt",           "Gesamt (1 von 6)", "Gesamt (2 von 6)", "Gesamt (3 von 6)",
                             "Gesamt (4 von 6)", "Gesamt (5 von 6)", "Gesamt (6 von 6)"};

// First start: the shipment puts the six templates into the program folder, the
// start-up window finds them and opens the installer, which makes scripts/, moves
// them there without the replacing phase, and ends with the main window.
TEST_F(InstallerTest, FirstStartShipsAndInstallsTheTemplates)
{
    registerSubscriptionService();
    EXPECT_EQ(TemplateShipment::shipNewTemplates().kind, TemplateShipment::Result::Copied);
    EXPECT_EQ(TemplateShipment::installedVersion(), "");
    startProgram();
    setErrorReportHandler([this](int, const QString &, const QString &) { m_reports << "report"; });
    QPointer<frmSplash> splash = existingForm<frmSplash>();
    ASSERT_TRUE(splash);
    splash->Timer1->start(0);
    ASSERT_TRUE(waitFor(mainWindowShown, 20000));
    EXPECT_TRUE(waitFor([&] { return !existingForm<scriptinstall>() && !splash; }, 5000));

    EXPECT_TRUE(QFileInfo(m_env.file("scripts")).isDir());
    expectInstalledFromShipment();
    EXPECT_EQ(TemplateShipment::installedVersion(), "3.2.2");
    EXPECT_FALSE(QFile::exists(TemplateShipment::waitingVersionFile()));
    EXPECT_EQ(m_phases, QList<Phase>{kInstalling});
    EXPECT_EQ(m_counts, kCounts);
    EXPECT_NEAR(m_totalBar, 99.96, 1e-9);
    // 600 pauses of 0.01 s and six of 0.5 s (the driven clock adds a look per pause).
    EXPECT_GE(pausedSeconds(), 9.0);
    EXPECT_LT(pausedSeconds(), 10.0);
    EXPECT_TRUE(m_windowIsRight);
    EXPECT_FALSE(m_mainWindowWhileWorking);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(m_prompt.records.isEmpty());
    EXPECT_TRUE(m_reports.isEmpty());
    expectScriptGeneratorUsesNewTemplates();
}

// An update replaces the six old templates (after the replacing phase with its own
// picture and pauses) and leaves the user's other files in scripts/ alone. Closing
// the window while it works changes nothing.
TEST_F(InstallerTest, UpdateReplacesTheTemplatesAndKeepsOtherFiles)
{
    putOldTemplates();
    m_env.writeFile("scripts/notes.txt", "meine Notizen");
    m_env.writeFile("scripts/sendescript.php", "<?php ?>");
    putNewTemplates();
    m_closeWhileWorking = true;
    ASSERT_TRUE(runInstaller());

    EXPECT_TRUE(m_closeIgnored);
    expectInstalledFromShipment();
    EXPECT_EQ(m_env.readFile("scripts/notes.txt"), "meine Notizen");
    EXPECT_EQ(m_env.readFile("scripts/sendescript.php"), "<?php ?>");
    EXPECT_EQ(m_phases, (QList<Phase>{kReplacing, kInstalling}));
    EXPECT_NEAR(m_replacingBar, 99.96, 1e-9);
    EXPECT_EQ(m_counts, kCounts);
    EXPECT_GE(pausedSeconds(), 12.0);
    EXPECT_LT(pausedSeconds(), 13.0);
    EXPECT_TRUE(mainWindowShown());
    EXPECT_FALSE(m_mainWindowWhileWorking);
    EXPECT_TRUE(m_prompt.records.isEmpty());
    EXPECT_TRUE(m_reports.isEmpty());
    expectScriptGeneratorUsesNewTemplates();
}

// A new template that is not there keeps its old one; one box names every such
// template, and the main window opens after it.
TEST_F(InstallerTest, MissingTemplatesKeepTheOldOnesAndAreNamedInOneBox)
{
    const struct {
        const char *what;
        QStringList missing;
    } cases[] = {
        {"the last one", {"html_script3_div.txt"}},
        {"two in the middle", {"html_script1_div.txt", "html_script2.txt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putOldTemplates();
        QStringList present = kTemplates;
        for (const QString &name : c.missing)
            present.removeAll(name);
        putNewTemplates(present);
        m_prompt.clear();
        m_prompt.mainWindowAtBox.clear();
        ASSERT_TRUE(runInstaller());

        expectInstalledFromShipment(present);
        for (const QString &name : c.missing)
            EXPECT_EQ(m_env.readFile("scripts/" + name), oldTemplate(name)) << name.toStdString();
        ASSERT_EQ(m_prompt.records.size(), 1);
        const Prompt::Message &box = m_prompt.records[0].message;
        EXPECT_EQ(box.title, "Fehler");
        EXPECT_EQ(box.icon, Prompt::Icon::Information);
        EXPECT_EQ(box.text, "Verschieben oder Umbenennen fehlgeschlagen:\r\n\r\n" + c.missing.join("\r\n"));
        EXPECT_EQ(m_prompt.mainWindowAtBox, QList<bool>{false});
        EXPECT_TRUE(mainWindowShown());
        EXPECT_TRUE(m_reports.isEmpty());
        delete existingForm<Form1>();
    }
}

// Any other failure is reported as an error of "scriptinstall"; when the report
// closes the main window opens and the installer is gone. The shipped version does
// not count as installed, so the next start ships and installs again.
TEST_F(InstallerTest, AFailureIsReportedThenTheMainWindowOpens)
{
    const struct {
        const char *what;
        std::function<void(const TestEnvironment &)> inject;
        QString inDescription;
        QStringList movedBefore;
    } cases[] = {
        {"a full folder in a template's place",
         [](const TestEnvironment &env) { env.writeFile("scripts/html_script2.txt/liegt.txt", "x"); },
         "/scripts/html_script2.txt", {"html_script1.txt", "html_script1_div.txt"}},
        {"scripts/ cannot be made",
         [](const TestEnvironment &env) {
             ASSERT_TRUE(QFile::link(env.root() + "/nirgends/scripts", env.file("scripts")));
         },
         "/scripts", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_env.programFolder()).removeRecursively();
        QDir().mkpath(m_env.programFolder());
        ASSERT_EQ(TemplateShipment::shipNewTemplates().kind, TemplateShipment::Result::Copied);
        c.inject(m_env);
        m_reports.clear();
        ASSERT_TRUE(runInstaller());

        ASSERT_EQ(m_reports.size(), 1);
        const QStringList report = m_reports[0].split('|');
        EXPECT_EQ(report[0], "75");
        EXPECT_TRUE(report[1].startsWith("Fehler beim Zugriff auf Pfad/Datei (" + m_env.programFolder() + c.inDescription + ": "))
            << report[1].toStdString();
        EXPECT_EQ(report[2], "scriptinstall");
        EXPECT_FALSE(m_mainWindowAtReport);
        EXPECT_TRUE(mainWindowShown());
        EXPECT_TRUE(m_prompt.records.isEmpty());
        expectInstalledFromShipment(c.movedBefore);
        for (const QString &name : kTemplates) {
            if (!c.movedBefore.contains(name)) {
                EXPECT_EQ(m_env.readFile(name), newTemplate(name)) << name.toStdString();
            }
        }
        EXPECT_EQ(TemplateShipment::installedVersion(), "");
        EXPECT_EQ(TemplateShipment::shipNewTemplates().kind, TemplateShipment::Result::Copied);
        delete existingForm<Form1>();
    }
}

// The shipment copies once per shipped version: not again at the next start once
// the installer has moved all six, but again after a start that did not get that
// far, and again for a new version; a copy that fails changes no version.
TEST_F(InstallerTest, ShipmentCopiesOncePerShippedVersion)
{
    using Result = TemplateShipment::Result;
    EXPECT_EQ(TemplateShipment::shipNewTemplates().kind, Result::Copied);
    for (const QString &name : kTemplates)
        EXPECT_EQ(m_env.readFile(name), newTemplate(name));
    EXPECT_EQ(m_env.readFile("scripts.version.new"), "3.2.2\n");
    // The program was ended before the installer ran.
    EXPECT_EQ(TemplateShipment::shipNewTemplates().kind, Result::Copied);
    ASSERT_TRUE(runInstaller());
    delete existingForm<Form1>();
    EXPECT_EQ(m_env.readFile("scripts.version"), "3.2.2\n");

    // Next start: nothing to copy, so the start-up window goes to the main window.
    EXPECT_EQ(TemplateShipment::shipNewTemplates().kind, Result::UpToDate);
    for (const QString &name : kTemplates)
        EXPECT_FALSE(QFile::exists(m_env.file(name))) << name.toStdString();

    ship("3.3.0");
    const QString lost = m_env.root() + "/res/scripts/html_script2.txt";
    QFile::remove(lost);
    const Result failed = TemplateShipment::shipNewTemplates();
    EXPECT_EQ(failed.kind, Result::Failed);
    EXPECT_EQ(failed.error, lost + " kann nicht gelesen werden.");
    for (const QString &name : kTemplates)
        EXPECT_FALSE(QFile::exists(m_env.file(name))) << "no half set: " << name.toStdString();
    EXPECT_FALSE(QFile::exists(TemplateShipment::waitingVersionFile()));
    TemplateShipment::shipAtStart();
    ASSERT_EQ(m_prompt.records.size(), 1);
    EXPECT_TRUE(m_prompt.lastMessageText().startsWith(
        "Die neuen Vorlagen für die Anmeldeseite konnten nicht in den Programmordner kopiert werden:\r\n" + lost));

    ship("3.3.0");
    EXPECT_EQ(TemplateShipment::shipNewTemplates().kind, Result::Copied);
    EXPECT_EQ(m_env.readFile("scripts.version.new"), "3.3.0\n");
    EXPECT_EQ(TemplateShipment::installedVersion(), "3.2.2");

    QFile::remove(m_env.root() + "/res/scripts/version");
    EXPECT_EQ(TemplateShipment::shipNewTemplates().kind, Result::NothingShipped);
}

}
