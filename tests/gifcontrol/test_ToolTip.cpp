// The control's tooltip window: when it exists, what it is built from, and
// when a tip shows and goes.
#include "GifTestSupport.h"
#include "Kinetel.h"
#include "KinetelPropertyBag.h"
#include "clsToolTip.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the control's tooltip with synthetic Qt events and checks the resulting window, first
// through a placed control and then on clsToolTip alone. The fixture saves the properties of a
// throwaway control to a bag and reads them into a fresh one, in run or design mode. The tests on
// clsToolTip create its window, attach a tool widget with a text and then send Enter, Leave and
// mouse events. Delays run on the event loop, so waitUntil pumps events until a condition holds or
// its time limit is reached.
void waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Builds the event class that belongs to the type: Qt's handlers cast Enter to QEnterEvent and
// mouse types to QMouseEvent, so a plain QEvent will only do for types such as Leave. sendEvent
// delivers at once, so the receiver has handled the event on return.
void send(QWidget *w, QEvent::Type type)
{
    if (type == QEvent::Enter) {
        QEnterEvent e(QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), QPointF(w->mapToGlobal(QPoint(5, 5))));
        QApplication::sendEvent(w, &e);
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove) {
        // In Qt a move has no causing button. For a press, the left button is both the cause and
        // the one held down.
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(5, 5), QPointF(w->mapToGlobal(QPoint(5, 5))), b, b, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(type);
        QApplication::sendEvent(w, &e);
    }
}

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Links clicked in a test land in the list instead of a browser, and messages are
        // swallowed.
        Kinetel::setLinkOpener([this](const QUrl &u) { opened << u.toString(); });
        Kinetel::setMessageHandler([](const QString &) {});
        form = std::make_unique<QWidget>();
        form->resize(300, 200);
    }
    void TearDown() override
    {
        // The control from placed() is local to the test body, so it is gone before its form is
        // destroyed here.
        form.reset();
        // The opener captures this fixture and must not outlive it.
        Kinetel::setLinkOpener(nullptr);
        Kinetel::setMessageHandler(nullptr);
    }

    // Returns a control that got its settings by the save and load path, not through its setters.
    // The mode is set before ReadProperties, so the properties are read in the mode under test.
    std::unique_ptr<Kinetel> placed(bool run, bool balloon = false)
    {
        Kinetel source(form.get());
        source.setToolTipText("Tipptext");
        source.setToolTipTitle("Titel");
        source.setToolTipIcon(Kinetel::ttWarningIcon);
        source.setBalloonTip(balloon);
        source.setHyperlink("https://www.example.org/");
        KinetelPropertyBag bag;
        source.WriteProperties(bag);
        auto k = std::make_unique<Kinetel>(form.get());
        k->setUserMode(run);
        k->ReadProperties(bag);
        return k;
    }

    void click(Kinetel *k)
    {
        send(k, QEvent::MouseButtonPress);
        // On a release the left button is the cause but no longer held, hence NoButton as the
        // second button argument.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(k->mapToGlobal(QPoint(5, 5))),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(k, &up);
    }

    std::unique_ptr<QWidget> form;
    QStringList opened;
};

} // namespace

TEST_F(ToolTipTest, RunModeBuildsTheTipFromTheProperties)
{
    auto k = placed(true);
    clsToolTip *tip = k->toolTipObject();
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->hwnd(), nullptr);
    EXPECT_TRUE(tip->hwnd()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(tip->hwnd()->parentWidget(), nullptr) << "a popup without owner";
    EXPECT_EQ(tip->tool(), k.get());
    EXPECT_EQ(tip->ToolTipText(), "Tipptext");
    EXPECT_EQ(tip->title(), "Titel");
    // ttWarningIcon arrives as 2; the error icon further down arrives as 3.
    EXPECT_EQ(tip->titleIcon(), 2);
    // placed() sets neither times nor width, so these values come from the control. A bare
    // clsToolTip starts with a width of 300, not 800.
    EXPECT_EQ(tip->delayTime(), 500);
    EXPECT_EQ(tip->visibleTime(), 10000);
    EXPECT_EQ(tip->MaxWidth(), 800);
    EXPECT_FALSE(tip->isBalloon());
    EXPECT_FALSE(tip->isAlwaysTip());
    // Reads Qt's own tooltip property, past any toolTip of the control. A text there would make Qt
    // show its own tip as well.
    EXPECT_TRUE(k->QWidget::toolTip().isEmpty()) << "no second, plain tip";
}

TEST_F(ToolTipTest, DesignModeHasNoTipUntilAHyperlinkClickMakesTheObject)
{
    auto k = placed(false);
    EXPECT_EQ(k->toolTipObject(), nullptr);
    // In design mode the setters only store their values; they must not create the object.
    k->setBalloonTip(true);
    k->setToolTipText("anders");
    EXPECT_EQ(k->toolTipObject(), nullptr);
    click(k.get());
    EXPECT_EQ(opened, QStringList{"https://www.example.org/"});
    ASSERT_NE(k->toolTipObject(), nullptr);
    EXPECT_EQ(k->toolTipObject()->hwnd(), nullptr) << "the object first, its window with the next build";
    // The second click builds the window, which has to pick up the balloon style and text set
    // before the object existed.
    click(k.get());
    ASSERT_NE(k->toolTipObject()->hwnd(), nullptr);
    EXPECT_TRUE(k->toolTipObject()->isBalloon());
    EXPECT_EQ(k->toolTipObject()->ToolTipText(), "anders");
}

TEST_F(ToolTipTest, BalloonSwitchRebuildsWithTheSameTextTitleAndIcon)
{
    auto k = placed(true);
    // A QPointer turns null when its widget is deleted, so a window that was merely hidden would
    // fail the check below. The test pumps no events in between, so a deletion left to the event
    // loop would fail too.
    QPointer<QWidget> plain = k->toolTipObject()->hwnd();
    k->setBalloonTip(true);
    clsToolTip *tip = k->toolTipObject();
    EXPECT_TRUE(plain.isNull()) << "the old window is destroyed";
    ASSERT_NE(tip->hwnd(), nullptr);
    EXPECT_TRUE(tip->isBalloon());
    EXPECT_EQ(tip->ToolTipText(), "Tipptext");
    EXPECT_EQ(tip->title(), "Titel");
    EXPECT_EQ(tip->titleIcon(), 2);
    EXPECT_EQ(tip->tool(), k.get());
    k->setBalloonTip(false);
    EXPECT_FALSE(k->toolTipObject()->isBalloon());
}

TEST_F(ToolTipTest, TextTitleAndIconChangesReachTheSameWindow)
{
    auto k = placed(true);
    // Kept only for comparison: an unchanged pointer shows that the setters update the window
    // rather than rebuild it.
    QWidget *window = k->toolTipObject()->hwnd();
    k->setToolTipText("neu");
    k->setToolTipTitle("Neuer Titel");
    k->setToolTipIcon(Kinetel::ttErrorIcon);
    clsToolTip *tip = k->toolTipObject();
    EXPECT_EQ(tip->hwnd(), window);
    EXPECT_EQ(tip->ToolTipText(), "neu");
    EXPECT_EQ(tip->title(), "Neuer Titel");
    EXPECT_EQ(tip->titleIcon(), 3);
}

TEST(ToolTipTimes, AreClampedToTheWindowRange)
{
    // Both times share the range 0 to 32767: 100000 is cut to 32767, -1 is raised to 0, and the
    // two limits themselves pass unchanged.
    struct Case { int given, sent; } cases[] = {{100000, 32767}, {32767, 32767}, {-1, 0}, {0, 0}, {750, 750}};
    for (const Case &c : cases) {
        clsToolTip tip;
        tip.setVisibleTime(c.given);
        tip.setDelayTime(c.given);
        EXPECT_EQ(tip.visibleTime(), c.sent) << c.given;
        EXPECT_EQ(tip.delayTime(), c.sent) << c.given;
    }
    clsToolTip fresh;
    EXPECT_EQ(fresh.MaxWidth(), 300);
    EXPECT_EQ(fresh.hwnd(), nullptr);
}

TEST(ToolTipShowing, AppearsAfterTheDelayAndGoesOnLeaveClickAndTimeout)
{
    QWidget tool;
    tool.resize(50, 50);
    tool.show();
    clsToolTip tip;
    // The second argument is the always-tip flag. With it set, the tip does not depend on the
    // tool's window being active, which this test never arranges.
    tip.Create(nullptr, true, false);
    tip.setDelayTime(50);
    tip.setVisibleTime(1000);
    tip.AddControl(&tool, "Hallo");

    send(&tool, QEvent::Enter);
    // No events are pumped since Enter, so a tip here could only come from showing it without any
    // delay.
    EXPECT_FALSE(tip.isTipShown()) << "not before the delay";
    waitUntil([&] { return tip.isTipShown(); }, 2000);
    EXPECT_TRUE(tip.isTipShown());
    send(&tool, QEvent::Leave);
    EXPECT_FALSE(tip.isTipShown());

    send(&tool, QEvent::Enter);
    waitUntil([&] { return tip.isTipShown(); }, 2000);
    ASSERT_TRUE(tip.isTipShown());
    send(&tool, QEvent::MouseButtonPress);
    EXPECT_FALSE(tip.isTipShown());

    // Leave comes before the next Enter, as with a real mouse, so that the click just sent does
    // not hold back the new tip.
    send(&tool, QEvent::Leave);
    send(&tool, QEvent::Enter);
    waitUntil([&] { return tip.isTipShown(); }, 2000);
    ASSERT_TRUE(tip.isTipShown());
    waitUntil([&] { return !tip.isTipShown(); }, 3000);
    EXPECT_FALSE(tip.isTipShown()) << "the visible time ends the tip";
    send(&tool, QEvent::MouseMove);
    // The condition is never true, so this simply pumps events for 150 ms, three times the 50 ms
    // delay.
    waitUntil([] { return false; }, 150);
    EXPECT_FALSE(tip.isTipShown()) << "again only after the mouse left the tool";

    tip.Destroy();
    EXPECT_EQ(tip.hwnd(), nullptr);
    // The tool widget is still alive, but after Destroy its Enter must no longer start a tip.
    send(&tool, QEvent::Enter);
    waitUntil([] { return false; }, 150);
    EXPECT_FALSE(tip.isTipShown());
}

TEST(ToolTipShowing, EmptyTextOrAnInactiveWindowShowsNothing)
{
    // An empty text wins even over the always flag and an active window. Without the flag an
    // inactive window suppresses the tip; with it, the same window shows one.
    struct Case { bool alwaysTip; QString text; bool active; bool shown; } cases[] = {
        {true, "", true, false},
        {false, "Text", false, false},
        {true, "Text", false, true},
    };
    for (const Case &c : cases) {
        QWidget other;
        other.show();
        QWidget tool;
        tool.resize(50, 50);
        tool.show();
        waitUntil([] { return false; }, 30);
        QWidget *active = c.active ? &tool : &other;
        active->activateWindow();
        QApplication::setActiveWindow(active);
        waitUntil([&] { return tool.isActiveWindow() == c.active; }, 500);
        // Stops here if the platform did not grant the activation, since the result below would
        // then say nothing about the rule.
        ASSERT_EQ(tool.isActiveWindow(), c.active);
        clsToolTip tip;
        tip.Create(nullptr, c.alwaysTip, false);
        tip.setDelayTime(10);
        tip.AddControl(&tool, c.text);
        send(&tool, QEvent::Enter);
        // A tip that should show ends the wait early. One that should not needs the full 300 ms,
        // 30 times the delay, to prove its absence.
        waitUntil([&] { return tip.isTipShown(); }, c.shown ? 3000 : 300);
        EXPECT_EQ(tip.isTipShown(), c.shown) << c.alwaysTip << c.text.toStdString() << c.active;
    }
}

TEST(ToolTipLook, ColoursAndFontReachTheWindow)
{
    clsToolTip tip;
    tip.Create(nullptr, true, true);
    tip.setToolTipBackColor(0x0000FF);
    tip.setToolTipTextColor(0x800000);
    tip.setFont(nullptr); // nothing happens
    QFont f("Verdana");
    f.setPointSizeF(9.6);
    f.setBold(true);
    f.setItalic(true);
    tip.setFont(&f);
    const QFont shown = tip.hwnd()->font();
    // The size is rounded to whole points before it becomes pixels: 9.6 gives 10, and at 96 dpi 10
    // * 96 / 72 = 13.3, so 13 pixels.
    EXPECT_EQ(shown.pixelSize(), int(std::lround(10 * tip.hwnd()->logicalDpiY() / 72.0)));
    EXPECT_TRUE(shown.bold());
    EXPECT_TRUE(shown.italic());
    EXPECT_FALSE(shown.underline());
    QWidget tool;
    tool.resize(30, 30);
    tool.show();
    tip.AddControl(&tool, "Rot");
    tip.setDelayTime(0);
    send(&tool, QEvent::Enter);
    waitUntil([&] { return tip.isTipShown(); }, 1000);
    ASSERT_TRUE(tip.isTipShown());
    const QImage shot = tip.hwnd()->grab().toImage();
    // The point, 4 pixels from the right edge and 6 below the middle, has to hit plain background;
    // a changed layout or text may need another one.
    const QColor inside = shot.pixelColor(shot.width() - 4, shot.height() / 2 + 6);
    EXPECT_EQ(inside, QColor(255, 0, 0)) << "0x0000FF is red in the control's colour order";
}
