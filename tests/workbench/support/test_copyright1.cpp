// The About box and the forum page, from the menu "&?" and the tool-bar key "info".
#include "tests/support/ModalWindow.h"
#include "common/Forms.h"
#include "common/Product.h"
#include "tests/support/ScriptedPrompt.h"
#include "common/Shell.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxTabStrip.h"
#include "tests/support/TestEnvironment.h"
#include "platform/widgets/moxCoolbar2.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/support/copyright1.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Gives each test a loaded main window whose menu and tool bar can be triggered, and records shell
// launches instead of running them. The form pointer refers to the shared default instance;
// TearDown deletes it together with all other top-level windows, so it is valid only during a
// test.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetUnloadState();
        setShellLauncher([this](const ShellCall &call) {
            launched.append(call);
            return true;
        });
        form = defaultForm<Form1>();
        form->ensureLoaded();
    }
    void TearDown() override
    {
        // Deleting one window can take others with it, as a dialog may be the child of another
        // window. The QPointer of such a window turns null, and deleting null does nothing, so
        // nothing is deleted twice.
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        // No event loop runs here, so objects waiting for deleteLater() would otherwise survive
        // into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The recording launcher captures this fixture and must not outlive it.
        setShellLauncher({});
        resetUnloadState();
    }

    // Runs `act` on the About box once it shows modally, then starts `open`. A box
    // that `act` leaves open is closed, so a fault cannot hang the test.
    bool inAboutBox(const std::function<void()> &open, const std::function<void(copyright1 *)> &act)
    {
        return inModal<copyright1>(open, act);
    }

    TestEnvironment env;
    ScriptedPrompt prompt;
    Form1 *form = nullptr;
    // Keeps the whole call, as the forum test looks at its program flag besides the target.
    QList<ShellCall> launched;
};

}

TEST_F(AboutTest, MenuAndToolBarOpenTheSameBoxWhichShowsTheVersionAndClosesWithOkay)
{
    struct Case {
        const char *name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"menu cop1", [this] { form->menuAction(QStringLiteral("cop1"))->trigger(); }},
        {"tool-bar info", [this] { form->Coolbar1->ButtonItem(QStringLiteral("info"))->button()->click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled while the box is open and compared after it has closed, when its widgets can no
        // longer be read.
        QString caption, version, build, stand;
        int tab = 0, tabs = 0;
        QStringList tabCaptions;
        bool closedByOkay = false;
        ASSERT_TRUE(inAboutBox(c.open, [&](copyright1 *d) {
            caption = d->windowTitle();
            version = d->Label2[0]->text();
            build = d->Label2[1]->text();
            tab = d->moxTabStrip1->SelectedTab();
            tabs = d->moxTabStrip1->Tabs();
            for (int i = 0; i < tabs; ++i)
                tabCaptions << d->moxTabStrip1->tabText(i);
            // Looked up by object name. If there is no such label, the text stays empty and the
            // comparison below fails without a null pointer being used.
            if (auto *l = d->findChild<QLabel *>(QStringLiteral("Label3")))
                stand = l->text();
            EXPECT_EQ(d->Command1->text(), "&Okay");
            d->Command1->click();
            // Has to be read right after the click: the helper closes a box that is still open, so
            // a later look could not tell whether Okay did it.
            closedByOkay = !d->isVisible();
        }));
        EXPECT_EQ(caption, "Copyright");
        EXPECT_EQ(version, "Version 3.2.2");
        EXPECT_EQ(build, "Build 50");
        EXPECT_EQ(stand, "Stand 11.04.2011");
        EXPECT_EQ(tab, 1);
        EXPECT_EQ(tabCaptions, QStringList({"&Programm", "&Hersteller"}));
        EXPECT_TRUE(closedByOkay);
        // Each opening builds the box anew and destroys it afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The deferred deletions were just carried out, so a box found here would be one that was
        // merely hidden.
        EXPECT_EQ(existingForm<copyright1>(), nullptr);
        EXPECT_TRUE(prompt.records.isEmpty());
        EXPECT_TRUE(launched.isEmpty());
    }
}

TEST_F(AboutTest, LinkButtonsOpenTheMakersAddressesByThemselves)
{
    QStringList targets;
    ASSERT_TRUE(inAboutBox([this] { form->menuAction(QStringLiteral("cop1"))->trigger(); }, [&](copyright1 *d) {
        for (moxCommand3 *b : {d->cmdWeb, d->cmdMakerWeb, d->cmdMakerMail}) {
            // Emptied before every click, so each button answers for its own launches.
            launched.clear();
            b->click();
            // Anything but exactly one launch puts a text such as "<0 calls>" in the list. The
            // comparison then fails and shows the count, and launched[0] is never read from an
            // empty list.
            targets << (launched.size() == 1 ? launched[0].target : QStringLiteral("<%1 calls>").arg(launched.size()));
            EXPECT_TRUE(d->isVisible()) << b->objectName().toStdString();
        }
    }));
    // Passed through QUrl so that both sides are written the same way. It is expected twice
    // because cmdWeb and cmdMakerWeb lead to the same page.
    const QString web = QUrl(Product::MakerWebAddress()).toString();
    EXPECT_EQ(targets, QStringList({web, web, "mailto:" + Product::SupportMailAddress()}));
}

TEST_F(AboutTest, ForumEntryOpensTheForumPageAndNothingElse)
{
    form->menuAction(QStringLiteral("zumforum"))->trigger();
    // The launcher that records is still in place here; the one set further down only refuses and
    // adds nothing to this list.
    ASSERT_EQ(launched.size(), 1);
    EXPECT_EQ(launched[0].target, QUrl(Product::ForumPageAddress()).toString());
    EXPECT_FALSE(launched[0].program);

    EXPECT_TRUE(prompt.records.isEmpty());

    // A browser that cannot be started gets a German message naming the page.
    setShellLauncher([](const ShellCall &) { return false; });
    form->menuAction(QStringLiteral("zumforum"))->trigger();
    ASSERT_EQ(prompt.records.size(), 1);
    EXPECT_TRUE(prompt.lastMessageText().startsWith("Die Forumsseite konnte nicht geöffnet werden"));
    EXPECT_TRUE(prompt.lastMessageText().contains(Product::ForumPageAddress()));
    EXPECT_EQ(existingForm<copyright1>(), nullptr);
}
