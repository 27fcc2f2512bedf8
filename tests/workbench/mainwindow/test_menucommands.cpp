#include "workbench/mainwindow/Form1.h"

#include "common/Forms.h"
#include "common/Product.h"
#include "common/Shell.h"
#include "platform/widgets/moxCommand3.h"
#include "platform/widgets/moxCoolbar2.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

int g_quits = 0;
void countQuit() { ++g_quits; }

// Starts `trigger` and returns the object name of the first window that shows
// modally meanwhile ("" when none), closing it again.
QString modalWindowOpenedBy(const std::function<void()> &trigger)
{
    QString seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        if (seen.isEmpty())
            seen = w->objectName();
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    poll.start();
    trigger();
    poll.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen;
}

}

// The menus "&Datei", "&Vorschau" and "&?" with the button on tab 2: each entry
// opens its window modally, or runs its command. (The entries of "E&xtras" open the
// sign-up service's windows, tested with that library attached.)
TEST(MenuCommands, EveryEntryOpensItsWindowOrRunsItsCommand)
{
    TestEnvironment env(true);
    ScriptedPrompt prompt;
    QList<ShellCall> launched;
    setShellLauncher([&](const ShellCall &call) {
        launched.append(call);
        return true;
    });
    g_quits = 0;
    resetUnloadState();
    setQuitFunction(&countQuit);
    env.writeFile("images/bild.png", "png");
    env.writeFile("email_daten.dat", "");

    Form1 *form = defaultForm<Form1>();
    form->ensureLoaded();
    struct Case {
        const char *entry;
        const char *window;    // opens modally, or ""
        const char *launches;  // what opens in the browser, or ""
    };
    const QString forum = Product::ForumPageAddress();
    const Case cases[] = {
        {"nuremail", "import2", ""},
        {"emailmit", "import1", ""},
        {"expo", "export1", ""},
        {"absende", "absenderliste", ""},
        {"Command7", "absenderliste", ""},
        {"nl_vorsch", "nl_vorschau", ""},
        {"cop1", "copyright1", ""},
        {"hil1", "", "/help/index.html"},
        {"zumforum", "", "forum"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        launched.clear();
        prompt.clear();
        const QString name = QString::fromLatin1(c.entry);
        const QString opened = modalWindowOpenedBy([&] {
            if (name == QLatin1String("Command7")) {
                form->Command7->click();
            } else {
                QAction *entry = form->menuAction(name);
                ASSERT_NE(entry, nullptr);
                entry->trigger();
            }
        });
        EXPECT_EQ(opened, QString::fromLatin1(c.window));
        if (QByteArray(c.launches) == "forum") {
            ASSERT_EQ(launched.size(), 1);
            EXPECT_EQ(QUrl(launched[0].target), QUrl(forum));
        } else if (*c.launches) {
            ASSERT_EQ(launched.size(), 1);
            EXPECT_TRUE(launched[0].target.endsWith(QLatin1String(c.launches))) << launched[0].target.toStdString();
        } else {
            EXPECT_TRUE(launched.isEmpty());
        }
        EXPECT_EQ(prompt.messageTexts(), QStringList());
        EXPECT_EQ(g_quits, 0);
    }

    // "Programm &beenden..." ends at once, asks nothing and leaves images alone.
    form->menuAction("beende")->trigger();
    EXPECT_EQ(g_quits, 1);
    EXPECT_TRUE(prompt.records.isEmpty());
    EXPECT_TRUE(QFile::exists(env.file("images/bild.png")));

    setQuitFunction(nullptr);
    setShellLauncher({});
    resetUnloadState();
}
