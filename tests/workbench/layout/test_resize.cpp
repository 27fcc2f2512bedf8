// The proportional layout: records taken at a window's first layout, whole-percent
// scaling with truncation, parked controls, minimised and far-off windows, controls
// that refuse a move, and the text preview opened again.
#include "common/Twips.h"
#include "platform/widgets/moxText.h"
#include "workbench/compose/vorschau_text.h"
#include "workbench/layout/resize.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks the layout arithmetic on small windows built here, with places given in twips and 15
// twips to a pixel. The first layout of a window records its client size and the place of its
// controls. Later layouts take the current size as a percentage of the recorded one and scale the
// recorded place, not the current one, so cut-off fractions do not add up. Records are found by
// window name and outlive the window; tests therefore use names of their own and compare counts
// with those taken beforehand.
QRect inPixels(const QRect &twips)
{
    auto px = [](int t) { return qRound(double(t) / kTwipsPerPixel); };
    return QRect(px(twips.left()), px(twips.top()), px(twips.width()), px(twips.height()));
}

// Gives back the original twips just for multiples of 15, since pixels are whole. The design
// places compared through it are such multiples, for example 9735 = 649 * 15.
QRect inTwips(const QRect &px)
{
    return QRect(pixelsToTwips(px.left()), pixelsToTwips(px.top()), pixelsToTwips(px.width()),
                 pixelsToTwips(px.height()));
}

// A resizable window as the program builds one: controls placed by hand, sizes in twips.
struct Window {
    explicit Window(const QString &name, QSize clientTwips)
    {
        widget.setObjectName(name);
        setClient(clientTwips);
    }
    // The control becomes a child of the window's widget, which deletes it, so callers must not. A
    // control passed in is moved to this parent before it gets its place, as geometry is relative
    // to the parent.
    QWidget *add(const QString &name, const QRect &twips, QWidget *control = nullptr)
    {
        if (!control)
            control = new QWidget(&widget);
        control->setParent(&widget);
        control->setObjectName(name);
        control->setGeometry(inPixels(twips));
        return control;
    }
    // Changes the size without a layout, so a test can leave a window waiting to be laid out.
    void setClient(QSize twips) { widget.resize(twipsToPixels(twips.width()), twipsToPixels(twips.height())); }
    // What the window's resize event does.
    void layOut(QSize clientTwips)
    {
        setClient(clientTwips);
        // Called by hand because the plain widget here has no resize handler that would do it.
        resize::ResizeForm(&widget);
    }
    QWidget widget;
};

// The pointer leads into the list of records, so use it before another window or control is
// registered. Null if no record has this name, window and index.
const resize::LayoutRecord *controlRecord(const QString &window, const QString &name, int index = 0)
{
    for (const resize::LayoutRecord &r : resize::ControlLayouts())
        if (r.FormName == window && r.Name == name && r.Index == index)
            return &r;
    return nullptr;
}

// For windows that are really shown, where visibility and layout arrive with events. The condition
// is asked again after the time is up.
bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}

TEST(ProportionalLayout, ScalesByTruncatedWholePercentAndRestoresTheRecordedPlace)
{
    struct Step {
        QSize client;
        int pctX, pctY;
        QRect place;  // twips
    };
    struct Case {
        const char *window;
        QSize design;
        QRect control;
        std::vector<Step> steps;
    } cases[] = {
        // The text preview's box: 149.93 % gives 149.
        {"vorschauGross", {10005, 7350}, {120, 120, 9735, 7095},
         {{{15000, 9000}, 149, 122, {178, 146, 14505, 8655}}, {{10005, 7350}, 100, 100, {120, 120, 9735, 7095}}}},
        {"vorschauKlein", {10005, 7350}, {120, 120, 9735, 7095},
         {{{6000, 4500}, 59, 61, {70, 73, 5743, 4327}}, {{10005, 7350}, 100, 100, {120, 120, 9735, 7095}}}},
        // A template editor's editor, filling the client area from 0,0.
        {"editorFenster", {10620, 7110}, {0, 0, 10620, 7110},
         {{{15930, 10665}, 150, 150, {0, 0, 15930, 10665}},
          {{5310, 3555}, 50, 50, {0, 0, 5310, 3555}},
          {{10620, 7110}, 100, 100, {0, 0, 10620, 7110}}}},
    };
    // First step: 9000 / 7350 is 122.4 %, cut to 122. Then 120 * 1.49 = 178.8 gives 178, 9735 *
    // 1.49 = 14505.15 gives 14505 and 7095 * 1.22 = 8655.9 gives 8655. Rounding to the nearest
    // would give 179 and 8656.
    for (const Case &c : cases) {
        Window w(c.window, c.design);
        QWidget *box = w.add("moxText1", c.control);
        // This layout at the design size makes the record; the steps below are measured against
        // it.
        w.layOut(c.design);
        const resize::LayoutRecord *record = controlRecord(c.window, "moxText1");
        ASSERT_NE(record, nullptr) << c.window;
        EXPECT_EQ(QRect(record->Left, record->Top, record->Width, record->Height), c.control) << c.window;
        for (const Step &s : c.steps) {
            w.layOut(s.client);
            EXPECT_EQ(resize::ScaleXPercent(&w.widget), s.pctX) << c.window;
            EXPECT_EQ(resize::ScaleYPercent(&w.widget), s.pctY) << c.window;
            // Checked in twips as well as in pixels, because 178 and 179 twips both come to 12
            // pixels and a wrong rounding would not show on the screen.
            EXPECT_EQ(resize::ScaledPlace(*record, s.pctX, s.pctY, false), s.place) << c.window;
            EXPECT_EQ(box->geometry(), inPixels(s.place)) << c.window << " at " << s.client.width();
        }
        EXPECT_EQ(inTwips(box->geometry()), c.control) << c.window << ": back at the first size";
    }
}

TEST(ProportionalLayout, RecordsEachWindowAndControlOnceInOrderFoundByNameAndIndex)
{
    // Records of tests that ran earlier in this process are still there, so the counts are taken
    // as a base.
    const int forms = resize::FormCount();
    const int controls = resize::ControlCount();
    Window w("Fenster", {6000, 3000});
    // Elements of a control array share a name and are told apart by the Index property. txtName
    // has none and is recorded with index 0.
    w.add("Label1", {120, 240, 1500, 300})->setProperty("Index", 0);
    w.add("Label1", {120, 600, 1500, 300})->setProperty("Index", 1);
    w.add("txtName", {1800, 240, 3000, 300});
    // Another window whose name differs only in letter case has records of its own.
    Window other("fenster", {6000, 3000});
    other.add("txtName", {0, 0, 3000, 3000});

    w.layOut({6000, 3000});
    w.layOut({9000, 6000});
    other.layOut({6000, 3000});
    // Two windows and three plus one controls; the second layout of the first window must add
    // nothing.
    ASSERT_EQ(resize::FormCount(), forms + 2);
    ASSERT_EQ(resize::ControlCount(), controls + 4);

    const resize::LayoutRecord &form = resize::FormLayouts().at(forms);
    EXPECT_EQ(form.Name, "Fenster");
    // A window's record keeps its client size in the scale fields. For controls ScaleHeight stays
    // 0, as checked below.
    EXPECT_EQ(form.ScaleWidth, 6000);
    EXPECT_EQ(form.ScaleHeight, 3000);
    EXPECT_EQ(form.Index, 0);
    EXPECT_TRUE(form.FormName.isEmpty());
    // The numbers are in the order top, left, height, width; the comparison below puts them into
    // the order QRect expects.
    struct Expected {
        const char *name;
        int index;
        const char *window;
        int top, left, height, width;
    } expected[] = {
        {"Label1", 0, "Fenster", 240, 120, 300, 1500},
        {"Label1", 1, "Fenster", 600, 120, 300, 1500},
        {"txtName", 0, "Fenster", 240, 1800, 300, 3000},
        {"txtName", 0, "fenster", 0, 0, 3000, 3000},
    };
    for (int i = 0; i < 4; ++i) {
        const resize::LayoutRecord &r = resize::ControlLayouts().at(controls + i);
        const Expected &e = expected[i];
        EXPECT_EQ(r.Name, e.name) << i;
        EXPECT_EQ(r.Index, e.index) << i;
        EXPECT_EQ(r.FormName, e.window) << i;
        EXPECT_EQ(QRect(r.Left, r.Top, r.Width, r.Height), QRect(e.left, e.top, e.width, e.height)) << i;
        EXPECT_EQ(r.ScaleHeight, 0) << i;
    }
    // The second element of the array is laid out against its own record.
    const QList<QWidget *> found = resize::Controls(&w.widget);
    ASSERT_EQ(found.size(), 3);
    // 9000 / 6000 is 150 % and 6000 / 3000 is 200 %, so 120, 600, 1500, 300 become 180, 1200,
    // 2250, 600. Had the first element's record been used, the top would be 240 * 2 = 480.
    EXPECT_EQ(found.at(1)->geometry(), inPixels({180, 1200, 2250, 600}));
    EXPECT_EQ(resize::FindControlLayout(found.at(1), "Fenster"), controls + 1);
    EXPECT_EQ(resize::FindControlLayout(found.at(1), "FENSTER"), -1);
}

TEST(ProportionalLayout, AParkedControlStaysParkedAndLandsWhereAShownOneDoes)
{
    Window w("Hauptfenster", {10005, 7350});
    // Tab strip parking: 75000 twips left of the real place 240.
    QWidget *parked = w.add("txtVerborgen", {-74760, 600, 1500, 300});
    QWidget *shown = w.add("txtSichtbar", {240, 1200, 1500, 300});
    w.layOut({10005, 7350});
    // The record holds the real place, -74760 + 75000 = 240. Scaling the parked value itself would
    // move the control thousands of pixels away from its place.
    EXPECT_EQ(controlRecord("Hauptfenster", "txtVerborgen")->Left, 240);
    EXPECT_EQ(resize::NormalizeLeft(-74760), 240);
    EXPECT_EQ(resize::NormalizeLeft(0), 0);

    w.layOut({15000, 9000});
    ASSERT_EQ(resize::ScaleXPercent(&w.widget), 149);
    // 240 * 1.49 = 357.6 is cut to 357, and then the parking offset is taken off again: 357 -
    // 75000 = -74643.
    const QRect place = resize::ScaledPlace(*controlRecord("Hauptfenster", "txtVerborgen"), 149, 122, true);
    EXPECT_EQ(place.left(), -74643);
    EXPECT_EQ(place.left() + resize::kParkOffset, 357);
    // -74643 / 15 rounds to -4976 pixels; adding 5000 gives 24, the same as 357 / 15 rounded for
    // the shown control.
    EXPECT_EQ(parked->x(), inPixels(place).left());
    EXPECT_LT(parked->x(), 0) << "still parked";
    // Selecting its tab moves it back by 75000 twips (5000 pixels): beside the shown one.
    EXPECT_EQ(parked->x() + twipsToPixels(resize::kParkOffset), shown->x());
}

TEST(ProportionalLayout, NothingIsLaidOutWhileMinimisedEmptyOrFarOff)
{
    Window w("Vorschaufenster", {10005, 7350});
    QWidget *box = w.add("moxText1", {120, 120, 9735, 7095});
    w.layOut({10005, 7350});
    const QRect designed = box->geometry();

    w.widget.setWindowState(Qt::WindowMinimized);
    w.layOut({15000, 9000});
    EXPECT_EQ(box->geometry(), designed) << "minimised";
    w.widget.setWindowState(Qt::WindowNoState);
    // The size was already changed while minimised, so this call, without a new size, has to catch
    // up on the layout.
    resize::ResizeForm(&w.widget);
    EXPECT_EQ(box->geometry(), inPixels({178, 146, 14505, 8655})) << "restored";

    // Back to the design place first, so that a layout done in the next step would be visible.
    w.layOut({10005, 7350});
    w.widget.move(0, twipsToPixels(resize::kOffScreenTop));
    w.layOut({15000, 9000});
    EXPECT_EQ(box->geometry(), designed) << "top at 30000 twips";
    // One pixel above the limit. The limit itself, 2000 pixels, already counts as far off.
    w.widget.move(0, twipsToPixels(resize::kOffScreenTop) - 1);
    resize::ResizeForm(&w.widget);
    EXPECT_EQ(box->geometry(), inPixels({178, 146, 14505, 8655})) << "top just above 30000 twips";

    // A window with an empty client area is not even registered.
    const int forms = resize::FormCount();
    Window empty("LeeresFenster", {0, 0});
    empty.add("moxText1", {0, 0, 150, 150});
    // A recorded width or height of 0 would later be the divisor of the percentage, so such a
    // window must not leave a record.
    empty.widget.setWindowState(Qt::WindowMinimized);
    resize::ResizeForm(&empty.widget);
    EXPECT_EQ(resize::FormCount(), forms);
    EXPECT_EQ(resize::FindFormLayout(&empty.widget), -1);
}

namespace {
// A list that rounds its height to whole rows unless told otherwise.
class RowList : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(bool IntegralHeight MEMBER m_integral)
public:
    // Starts as true, so finding it false later shows that registration set the property by its
    // name.
    bool m_integral = true;
};
}

TEST(ProportionalLayout, AControlThatRefusesAMoveGetsTheSmallerOne)
{
    Window w("Einstellungen", {6000, 6000});
    QWidget *dropDown = w.add("txtPrio", {300, 300, 1500, 300});
    // 20 pixels are the 300 twips of the design, so the control starts in its place and refuses
    // just the growth.
    dropDown->setFixedHeight(20);
    QWidget *fixed = w.add("Command5", {300, 1500, 1500, 450});
    fixed->setFixedSize(100, 30);
    auto *list = new RowList;
    w.add("lstAttachments", {300, 3000, 3000, 1500}, list);
    // One that a layout places: registered, and left to its layout.
    auto *frame = w.add("Frame1", {3000, 300, 2400, 2400});
    auto *inner = new QVBoxLayout(frame);
    auto *managed = new QWidget;
    managed->setObjectName("txtImRahmen");
    inner->addWidget(managed);

    w.layOut({6000, 6000});
    EXPECT_FALSE(list->m_integral) << "IntegralHeight is switched off at registration";
    EXPECT_NE(controlRecord("Einstellungen", "txtImRahmen"), nullptr);
    EXPECT_TRUE(resize::IsPlacedByLayout(managed));
    // Makes the layout place its widget now; the geometry read next would otherwise be the one
    // from before.
    frame->layout()->activate();
    const QRect managedBefore = managed->geometry();

    w.layOut({12000, 9000});  // 200 %, 150 %
    // 300 twips at 200 % are 600, or 40 pixels; at 150 % they are 450, or 30 pixels. The width
    // goes from 1500 to 3000 twips, or 200 pixels.
    EXPECT_EQ(dropDown->geometry(), QRect(40, 30, 200, 20)) << "left, top and width, not the height";
    EXPECT_EQ(fixed->geometry(), QRect(40, 150, 100, 30)) << "left and top only";
    EXPECT_EQ(list->geometry(), QRect(40, 300, 400, 150));
    EXPECT_EQ(frame->geometry(), QRect(400, 30, 320, 240));
    // Only the position is compared: the frame has grown, so its own layout may give the widget
    // another size.
    EXPECT_EQ(managed->pos(), managedBefore.topLeft()) << "the layout's own place is kept";
}

namespace {
// A control whose own resize asks for another layout while one runs.
class Nested : public QWidget {
public:
    QWidget *other = nullptr;
    int calls = 0;

protected:
    // Counts its calls, so the test can tell a nested layout that was refused from one that was
    // never asked for.
    void resizeEvent(QResizeEvent *) override
    {
        ++calls;
        resize::ResizeForm(other);
    }
};
}

TEST(ProportionalLayout, ALayoutStartedDuringAnotherReturnsAtOnce)
{
    Window second("ZweitesFenster", {3000, 3000});
    QWidget *box = second.add("moxText1", {150, 150, 1500, 1500});
    second.layOut({3000, 3000});

    Window first("ErstesFenster", {3000, 3000});
    auto *nested = new Nested;
    nested->other = &second.widget;
    first.add("Nested1", {0, 0, 1500, 1500}, nested);
    first.widget.show();
    // Qt holds back resize events of hidden widgets until they are shown; without this the nested
    // call would not happen during the layout.
    ASSERT_TRUE(waitFor([&] { return first.widget.isVisible(); }));
    first.layOut({3000, 3000});
    // The second window now has twice its size but no layout yet. A nested call that was carried
    // out would move its box to 20, 20.
    second.setClient({6000, 6000});
    const int before = nested->calls;
    first.layOut({6000, 6000});
    // Without this check the next one would also pass if no nested call had been made.
    EXPECT_GT(nested->calls, before);
    EXPECT_EQ(box->geometry(), QRect(10, 10, 100, 100)) << "the nested call laid nothing out";
    // The same call works once the outer layout has ended, so the block is lifted again.
    resize::ResizeForm(&second.widget);
    EXPECT_EQ(box->geometry(), QRect(20, 20, 200, 200));
}

TEST(ProportionalLayout, TheTextPreviewOpensAgainAtItsDesignSize)
{
    const QRect designBox = inPixels({120, 120, 9735, 7095});
    const QSize designClient(twipsToPixels(10005), twipsToPixels(7350));
    auto *preview = new vorschau_text;
    preview->show();
    // This window lays itself out from its own events, so the test waits for its record instead of
    // calling the layout.
    ASSERT_TRUE(waitFor([&] { return resize::FindFormLayout(preview) >= 0; }));
    EXPECT_EQ(preview->moxText1->geometry(), designBox);
    const int forms = resize::FormCount();
    const int controls = resize::ControlCount();

    preview->resize(twipsToPixels(15000), twipsToPixels(9000));
    ASSERT_TRUE(waitFor([&] { return preview->moxText1->geometry() == inPixels({178, 146, 14505, 8655}); }))
        << "enlarged: margins and box in proportion";
    // Deleted while enlarged, so a second opening that took over the last size instead of the
    // recorded one would fail below.
    delete preview;

    preview = new vorschau_text;
    preview->show();
    ASSERT_TRUE(waitFor([&] { return preview->isVisible(); }));
    QApplication::processEvents();
    EXPECT_EQ(preview->size(), designClient);
    EXPECT_EQ(preview->moxText1->geometry(), designBox);
    EXPECT_EQ(resize::FormCount(), forms) << "laid out against the first opening's records";
    EXPECT_EQ(resize::ControlCount(), controls);
    delete preview;
}

#include "test_resize.moc"
