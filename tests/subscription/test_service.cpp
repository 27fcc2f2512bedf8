#include "subscription/SubscriptionService.h"
#include "subscription/anabmeldung1.h"
#include "subscription/script_erstellen.h"
#include "workbench/mainwindow/Form1.h"
#include "workbench/mainwindow/WindowHooks.h"

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

// The program's menu entries reach the sign-up windows once the service is registered.
TEST(SubscriptionService, MenuEntriesOpenTheSignUpWindows)
{
    TestEnvironment env(true);
    ScriptedPrompt prompt;
    registerSubscriptionService();
    Form1 form;
    form.ensureLoaded();

    struct Case { const char *entry; const char *window; };
    for (const Case c : {Case{"anab_php", "script_erstellen"}, Case{"anab_pruefen", "anabmeldung1"}}) {
        int opened = 0;
        // Polls: the window's own load may run the event loop before it is shown.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&opened, &c] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (w->objectName() == "emailanab_konto") {
                    w->close(); // no mailbox set up yet: its settings come first
                } else if (w->objectName() == c.window) {
                    ++opened;
                    w->close();
                }
            }
        });
        closer.start(50);
        QAction *entry = form.menuAction(c.entry);
        ASSERT_NE(entry, nullptr) << c.entry;
        entry->trigger();
        EXPECT_EQ(opened, 1) << c.entry;
    }
}

// Every hook the assembled program (app/main.cpp) sets: each window the workbench
// opens through a hook is attached.
TEST(SubscriptionService, AttachesEveryWindowThatIsBuilt)
{
    Form1::windowHooks() = WindowHooks();
    registerSubscriptionService();
    const WindowHooks &hooks = Form1::windowHooks();
    struct Case {
        const char *window;
        bool attached;
        bool expected;
    } cases[] = {
        {"script_erstellen", bool(hooks.openScriptGenerator), true},
        {"anabmeldung1", bool(hooks.openSubscriptionCheck), true},
        {"scriptinstall", bool(hooks.openTemplateInstaller), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.attached, c.expected) << c.window;
}
