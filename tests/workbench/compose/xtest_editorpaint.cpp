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
#include <QImage>
#include <QPixmap>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>
#include <QWindow>
#include <cstdlib>
#include <cmath>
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

// The server's picture of the screen where `part` lies.
QImage onScreen(QWidget *part)
{
    xcb_connection_t *connection = observer();
    if (!connection)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QPoint at = part->mapToGlobal(QPoint());
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(at.x()), qint16(at.y()),
                      quint16(part->width()), quint16(part->height()), ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (!reply)
        return {};
    // A 24-bit screen: four bytes a pixel, rows without padding.
    QImage picture;
    if (xcb_get_image_data_length(reply) == part->width() * part->height() * 4)
        picture = QImage(xcb_get_image_data(reply), part->width(), part->height(), QImage::Format_RGB32).copy();
    std::free(reply);
    return picture;
}

double blackShare(const QImage &picture)
{
    if (picture.isNull())
        return 1.0;
    qint64 black = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            black += (picture.pixel(x, y) & 0xffffff) == 0;
    return double(black) / (qint64(picture.width()) * picture.height());
}

// Share of pixels the screen shows as the window itself renders that part.
double sameShare(const QImage &picture, QWidget *part)
{
    QWidget *window = part->window();
    const QImage own = window->grab(QRect(part->mapTo(window, QPoint()), part->size()))
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || own.size() != picture.size())
        return 0.0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y), b = picture.pixel(x, y);
            same += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 24;
        }
    return double(same) / (qint64(own.width()) * own.height());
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
    for (QWidget *part : parts) {
        const QImage picture = onScreen(part);
        const QString name = QStringLiteral("%1: %2 %3").arg(what, part->metaObject()->className(), part->objectName());
        EXPECT_LT(blackShare(picture), 0.2) << qPrintable(name) << " is black on the screen";
        // The page is drawn by the browser; every other part can be compared with itself.
        if (!qobject_cast<QWebEngineView *>(part)) {
            EXPECT_GT(sameShare(picture, part), 0.9) << qPrintable(name) << " is not what the screen shows";
        }
    }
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
