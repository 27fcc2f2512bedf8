// On a real X server with a window manager: the windows that hold an HTML editor
// (composed through GL because of the web view), opened through their menus like a
// user does, show their tool bars and page on the screen. The screen is read as
// another program reads it: GetImage on the root window over a connection of its own.
#include "common/Forms.h"
#include "platform/widgets/HTMLed.h"
#include "platform/widgets/moxTabStrip.h"
#include "tests/support/TestEnvironment.h"
#include "workbench/mainwindow/Form1.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A connection of its own, as a screenshot or screen-sharing program has.
xcb_connection_t *observer()
{
    static xcb_connection_t *connection = [] {
        xcb_connection_t *c = xcb_connect(nullptr, nullptr);
        return xcb_connection_has_error(c) ? nullptr : c;
    }();
    return connection;
}

// Share of pure black pixels in the server's picture of the screen where `part` lies.
double blackShareOnScreen(QWidget *part)
{
    xcb_connection_t *connection = observer();
    if (!connection)
        return 1.0;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QPoint at = part->mapToGlobal(QPoint());
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(at.x()), qint16(at.y()),
                      quint16(part->width()), quint16(part->height()), ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (!reply)
        return 1.0;
    // A 24-bit screen: four bytes a pixel, no padding between rows.
    const auto *pixels = reinterpret_cast<const quint32 *>(xcb_get_image_data(reply));
    const int count = xcb_get_image_data_length(reply) / 4;
    int black = 0;
    for (int i = 0; i < count; ++i)
        black += (pixels[i] & 0xffffff) == 0;
    std::free(reply);
    return count ? double(black) / count : 1.0;
}

// The parts a user must see: for an editor its two tool bars and its page, else the window.
QList<QWidget *> partsOf(QWidget *window)
{
    auto *editor = window->findChild<HTMLed *>();
    if (!editor)
        return {window};
    QList<QWidget *> parts;
    for (QToolBar *bar : editor->findChildren<QToolBar *>())
        parts << bar;
    if (auto *page = editor->findChild<QWebEngineView *>())
        parts << page;
    return parts;
}

// An unpainted window is black all over; a painted tool bar or page is nowhere near.
void expectOnScreen(QWidget *window, const QString &what)
{
    if (auto *editor = window->findChild<HTMLed *>()) {
        ASSERT_TRUE(editor->waitUntilReady()) << qPrintable(what);
    }
    ASSERT_TRUE(waitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5000))
        << qPrintable(what);
    const QList<QWidget *> parts = partsOf(window);
    ASSERT_EQ(parts.size(), window->findChild<HTMLed *>() ? 3 : 1) << qPrintable(what);
    // Looked at once the window manager has placed it and the page has been drawn.
    waitFor([] { return false; }, 1000);
    for (QWidget *part : parts)
        EXPECT_LT(blackShareOnScreen(part), 0.2)
            << qPrintable(what) << ": " << qPrintable(part->metaObject()->className()) << " "
            << qPrintable(part->objectName()) << " is black on the screen";
}

// Triggers the menu entry and checks the modal window it opens, then closes it.
bool checkFromMenu(Form1 *form, const char *item, const char *windowName)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != QLatin1String(windowName) || !d->isVisible())
            return;
        poll.stop();
        shown = true;
        expectOnScreen(d, QStringLiteral("%1 (%2)").arg(windowName, item));
        d->reject();
    });
    poll.start();
    form->menuAction(item)->trigger();
    return shown;
}

}

TEST(WindowsOnTheDesktop, EditorWindowsOpenedFromTheirMenusArePaintedOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    TestEnvironment env(true);
    Form1 *form = defaultForm<Form1>();
    form->show();
    form->moxTabStrip1->setSelectedTab(5);  // the newsletter and its editor
    expectOnScreen(form, QStringLiteral("Form1"));

    const struct {
        const char *item, *window;
    } cases[] = {
        {"vorlagemachen", "eigene_vorlage1"}, {"headerentwi", "teilvorlage1"}, {"hauptent", "teilvorlage1"},
        {"footerent", "teilvorlage1"},        {"nl_vorsch", "nl_vorschau"},
    };
    for (const auto &c : cases)
        EXPECT_TRUE(checkFromMenu(form, c.item, c.window)) << c.item << " opened no " << c.window;

    // The main window is still painted after the others have come and gone.
    expectOnScreen(form, QStringLiteral("Form1 afterwards"));
    delete form;
}
