// The control's properties, actions, mouse events, saved properties and errors.
#include "GifBuilder.h"
#include "GifTestSupport.h"
#include "Init.h"
#include "Kinetel.h"
#include "KinetelColors.h"
#include "KinetelDescriptions.h"
#include "KinetelPropertyBag.h"
#include <QApplication>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Pixel index i in a test picture selects entry i here, so frames filled with 0, 1 and 2 show as
// red, green and blue. Tests tell which frame is showing by reading one pixel, so reordering these
// entries breaks their expected colours.
const QList<QRgb> kFour = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};

// Each frame covers the whole picture in one colour and carries a delay of 10 hundredths of a
// second. Called twice with the same size it must give identical bytes, because the saving test
// compares stored data with a second call.
QByteArray threeFrames(int w = 40, int h = 30)
{
    GifBuilder b(w, h, kFour);
    for (int i = 0; i < 3; ++i)
        b.control(0, 10).image(0, 0, w, h, GifBuilder::solid(w, h, char(i)));
    return b.bytes();
}

// Enumerations read back as their numbers.
QString shown(const QVariant &v)
{
    // Comparing as text lets a table hold plain ints and strings while the property returns an
    // enum or another integer type: int(Kinetel::Single) and the enum value both become the same
    // digits. The & binds before the ?:, so the flag test is the whole condition.
    return v.metaType().flags() & QMetaType::IsEnumeration ? QString::number(v.toInt()) : v.toString();
}

// Every test gets a new form, control and picture file. The lists record what the control reports,
// so a test can clear one, act, and compare its exact content, which also catches reports that
// should not have come.
class KinetelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two handlers are set on the class, not on one control, so messages and opened also
        // collect from controls that a test builds itself. They capture this fixture and must
        // therefore be taken off again in TearDown.
        Kinetel::setMessageHandler([this](const QString &text) { messages << text; });
        Kinetel::setLinkOpener([this](const QUrl &url) { opened << url.toString(); });
        form = std::make_unique<QWidget>();
        form->resize(400, 300);
        // The form owns the control through Qt's parent link, so control is never deleted by hand
        // and dangles once the form is reset.
        control = new Kinetel(form.get());
        // These connections belong to this one control. announced and errors stay empty for other
        // controls in a test, which need a connection of their own, as
        // PropertiesDefaultSetAndAnnounce makes for each row.
        QObject::connect(control, &Kinetel::propertyChanged, [this](const QString &n) { announced << n; });
        QObject::connect(control, &Kinetel::runtimeError,
                         [this](int n, const QString &text) { errors << QStringLiteral("%1 %2").arg(n).arg(text); });
        gif = dir.filePath("anim.gif");
        writeAllTo(gif, threeFrames());
    }
    void TearDown() override
    {
        // Destroys the control while the lists its lambdas write to still exist. Members are
        // destroyed in reverse order of declaration, so without this the lists would go before the
        // form and its control.
        form.reset();
        Kinetel::setMessageHandler(nullptr);
        Kinetel::setLinkOpener(nullptr);
    }

    // Sends the bag through its byte form before reading it, so a value that does not survive
    // serialising shows up in the caller's checks. The result has both a parent and a unique_ptr;
    // that works because it is deleted before TearDown resets the form, and a deleted child leaves
    // its parent's list.
    std::unique_ptr<Kinetel> restored(const KinetelPropertyBag &bag, bool run = true)
    {
        auto k = std::make_unique<Kinetel>(form.get());
        // The mode has to be set before ReadProperties, since loading the picture there decides
        // whether the animation starts.
        k->setUserMode(run);
        KinetelPropertyBag copy;
        EXPECT_TRUE(copy.fromBytes(bag.toBytes()));
        k->ReadProperties(copy);
        return k;
    }

    void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton b, QPoint p = {5, 5})
    {
        // Qt's buttons() describes the state after the event, so a release of the single pressed
        // button reports none held, while a press includes the button itself.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), b, held, Qt::NoModifier);
        // sendEvent delivers synchronously, so the handlers have run by the time a test makes its
        // next check.
        QApplication::sendEvent(w, &e);
    }
    void click(QWidget *w, Qt::MouseButton b)
    {
        mouse(w, QEvent::MouseButtonPress, b);
        mouse(w, QEvent::MouseButtonRelease, b);
    }

    QTemporaryDir dir;
    QString gif;
    std::unique_ptr<QWidget> form;
    Kinetel *control = nullptr;
    QStringList messages, opened, announced, errors;
};

} // namespace

TEST_F(KinetelTest, PropertiesDefaultSetAndAnnounce)
{
    // announces tells whether the first set emits propertyChanged with that name, announcesAgain
    // whether setting the same value a second time does. value and readBack differ where the
    // setter limits its input: ExtraTime takes 7000 and reads back 5000.
    struct Case { const char *name; QVariant initial, value, readBack; bool announces, announcesAgain; } cases[] = {
        {"AutoSize", true, false, false, true, true},
        {"AutoStart", true, false, false, true, false},
        {"BackColor", 0x8000000Fu, 0x00FF0000u, 0x00FF0000u, true, true},
        {"BalloonTip", false, true, true, true, false},
        {"BorderStyle", int(Kinetel::None), int(Kinetel::Single), int(Kinetel::Single), true, true},
        {"ClearBeforeLoop", false, true, true, true, false},
        {"DataStorage", int(Kinetel::Embedded), int(Kinetel::AlwaysLoadFromFile), int(Kinetel::AlwaysLoadFromFile), true, true},
        {"ExtraTime", 0, 7000, 5000, false, false},
        {"Filename", QString(), QString(), QString(), true, true},
        {"Hyperlink", QString(), "http://example.org", "http://example.org", true, true},
        {"LoopCount", 0, 3, 3, true, false},
        {"MaskColor", 0xFF00FFu, 0x123u, 0x123u, true, false},
        {"MousePointer", int(Kinetel::Default), int(Kinetel::Hand), int(Kinetel::Hand), false, false},
        {"ToolTip", QString(), "Tipp", "Tipp", true, false},
        {"ToolTipIcon", int(Kinetel::ttsNoIcon), int(Kinetel::ttWarningIcon), int(Kinetel::ttWarningIcon), true, false},
        {"ToolTipTitle", QString(), "Titel", "Titel", true, false},
        {"UseMaskColor", false, true, true, true, false},
    };
    for (const Case &c : cases) {
        // A new control for each row keeps side effects apart; setting Hyperlink, for one, also
        // changes MousePointer, which would spoil that row's initial value.
        Kinetel k(form.get());
        QStringList seen;
        QObject::connect(&k, &Kinetel::propertyChanged, [&](const QString &n) { seen << n; });
        const QVariant initial = k.property(c.name);
        EXPECT_EQ(shown(initial), shown(c.initial)) << c.name;
        // setProperty returns false for a name that is not a declared property, so a misspelt or
        // removed property stops the test here.
        ASSERT_TRUE(k.setProperty(c.name, c.value)) << c.name;
        EXPECT_EQ(shown(k.property(c.name)), shown(c.readBack)) << c.name;
        // The whole list is compared, so a second announcement fails too. The Hyperlink row
        // thereby also shows that the pointer's change to a hand is not announced.
        EXPECT_EQ(seen, c.announces ? QStringList{c.name} : QStringList()) << c.name;
        seen.clear();
        k.setProperty(c.name, c.value);
        EXPECT_EQ(seen, c.announcesAgain ? QStringList{c.name} : QStringList()) << c.name << " again";
    }
    // Covers both ends of the range 0 to 5000, the values next to them, and values outside, which
    // move to the nearer end: -3 gives 0 and 5001 gives 5000.
    struct Clamp { int in, out; } clamps[] = {{-3, 0}, {0, 0}, {1, 1}, {4999, 4999}, {5000, 5000}, {5001, 5000}};
    for (const Clamp &c : clamps) {
        control->setExtraTime(c.in);
        EXPECT_EQ(control->ExtraTime(), c.out) << c.in;
    }
    EXPECT_EQ(moxKinetel::Init().Version(), "1.0.4");
}

TEST_F(KinetelTest, EveryPublishedMemberHasItsHelpText)
{
    // These three are listed by hand because the loops below collect just properties and signals.
    // Starting at the offsets leaves out what Kinetel inherits from its base classes.
    QStringList members{"Action", "Refresh", "ShowAboutBox"};
    const QMetaObject *meta = &Kinetel::staticMetaObject;
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        members << meta->property(i).name();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            members << QString::fromLatin1(meta->method(i).name());
    members.removeAll("propertyChanged");
    members.removeAll("runtimeError");
    // A fixed total makes a newly added property or signal fail here until the number is raised,
    // even if its help text is already there.
    EXPECT_EQ(members.size(), 30);
    for (const QString &m : members)
        EXPECT_FALSE(KinetelDescriptions::of(m).isEmpty()) << m.toStdString();
    // The lookup is case-sensitive: ToolTip has a text, toolTip has none.
    EXPECT_TRUE(KinetelDescriptions::of("toolTip").isEmpty());
}

TEST_F(KinetelTest, FirstHyperlinkTurnsThePointerIntoAHand)
{
    control->setHyperlink("http://a.example");
    EXPECT_EQ(control->MousePointer(), Kinetel::Hand);
    // Going back to Default by hand must survive a later change of link: the second setHyperlink
    // replaces a link that was already set, so it leaves the pointer alone.
    control->setMousePointer(Kinetel::Default);
    control->setHyperlink("http://b.example");
    EXPECT_EQ(control->MousePointer(), Kinetel::Default);
}

TEST_F(KinetelTest, FilenameLoadsSizesAndStartsInRunMode)
{
    // A value other than 0 is set before loading so that the 0 read afterwards proves that the
    // load resets it.
    control->setExtraTime(300);
    control->setFilename(gif);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(control->player().loaded());
    EXPECT_EQ(control->size(), QSize(40, 30));
    EXPECT_EQ(control->ExtraTime(), 0);
    EXPECT_TRUE(control->player().timerRunning());
    // This is the short wait before the first tick. The frame's own delay, 100 ms here, applies
    // once that frame has been drawn.
    EXPECT_EQ(control->player().timerInterval(), 50);
    control->setBorderStyle(Kinetel::Single);
    // The border takes 2 pixels on each side: 40 + 4 by 30 + 4. The control follows because
    // AutoSize is on by default.
    EXPECT_EQ(control->size(), QSize(44, 34));

    // Design mode: the first frame is shown, nothing plays.
    Kinetel design(form.get());
    design.setUserMode(false);
    design.setFilename(gif);
    EXPECT_FALSE(design.player().timerRunning());
    EXPECT_EQ(rgbAt(design.player().surface(), 0, 0), 0xFF0000u);
    // The paint event shows that composition, inside the border when there is one.
    design.setBorderStyle(Kinetel::Single);
    // grab() renders through the paint event, so this checks what is drawn on the widget, not just
    // the player's surface. With the 2 pixel border the picture spans (2,2) to (41,31), the two
    // corners tested below, and (0,0) lies in the border.
    const QImage shot = design.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(44, 34));
    EXPECT_EQ(rgbAt(shot, 2, 2), 0xFF0000u);
    EXPECT_EQ(rgbAt(shot, 41, 31), 0xFF0000u);
    EXPECT_NE(rgbAt(shot, 0, 0), 0xFF0000u);
}

TEST_F(KinetelTest, MissingAndBrokenFiles)
{
    struct Case { bool run; QString name; QStringList messages; } cases[] = {
        {true, "/nonexistent/x.gif", {QStringLiteral("Die angegebene Bilddatei konnte nicht geladen werden!")}},
        {false, "/nonexistent/x.gif", {}},
        {true, "", {}},
    };
    for (const Case &c : cases) {
        messages.clear();
        Kinetel k(form.get());
        k.setUserMode(c.run);
        // A good picture is loaded first, so the checks below prove that a failed or empty name
        // drops the old picture and its bytes and repaints the surface in the default back colour.
        k.setFilename(gif);
        k.setFilename(c.name);
        EXPECT_EQ(messages, c.messages) << c.run << c.name.toStdString();
        EXPECT_FALSE(k.player().loaded());
        EXPECT_TRUE(k.player().reader().GifBytes.isEmpty());
        EXPECT_EQ(rgbAt(k.player().surface(), 0, 0),
                  KinetelColors::toQColor(KinetelColors::TranslateColor(0x8000000F)).rgb() & 0xFFFFFFu);
    }
    const QString broken = dir.filePath("broken.gif");
    // The signature is right but the header ends too early, so the file is found and read and then
    // fails to parse. That takes the runtimeError path with number 481, not the message used for a
    // missing file.
    writeAllTo(broken, "GIF89a\x05\x00");
    EXPECT_NO_THROW(control->setFilename(broken));
    EXPECT_EQ(errors, QStringList{QString::fromUtf8("481 Ungültiges Bild")});
    EXPECT_EQ(control->lastErrorNumber(), 481);
    EXPECT_FALSE(control->player().loaded());
}

TEST_F(KinetelTest, ActionsStopPauseAndRestart)
{
    // Without this the load would start the animation itself, and the frame reached after each
    // tick would no longer depend on the actions alone.
    control->setAutoStart(false);
    control->setFilename(gif);
    KinetelPlayer &p = control->player();
    // This local shown hides the function of the same name above for the rest of the test.
    auto shown = [&] { return rgbAt(p.surface(), 0, 0); };
    control->setAction(Kinetel::DoPlay);
    // Ticks are called directly and no event loop runs, so the real timer cannot add one. The
    // first draws frame 0 in red, the second frame 1 in green.
    p.timerTick();
    p.timerTick();
    EXPECT_EQ(shown(), 0x00FF00u);
    control->setAction(Kinetel::DoPause);
    EXPECT_FALSE(p.timerRunning());
    control->setAction(Kinetel::DoPlay);
    p.timerTick();
    EXPECT_EQ(shown(), 0x0000FFu); // went on where it stopped
    control->setAction(Kinetel::DoStop);
    EXPECT_EQ(shown(), 0x0000FFu); // stays until the next draw
    // After a stop, play begins again at frame 0, whereas after the pause above it went on with
    // frame 2.
    control->setAction(Kinetel::DoPlay);
    p.timerTick();
    EXPECT_EQ(shown(), 0xFF0000u); // from the first frame
    p.timerTick();
    control->setAction(Kinetel::DoReStart);
    // currentFrame() is the index the next tick will draw, so 0 means that the restart has rewound
    // but not yet drawn.
    EXPECT_EQ(p.currentFrame(), 0);
    EXPECT_TRUE(p.timerRunning());
    // A number that is no known action is ignored and leaves the running animation as it is.
    control->setAction(9);
    EXPECT_TRUE(p.timerRunning());
}

TEST_F(KinetelTest, ClickOpensOnlyWebAndMailLinks)
{
    short lastButton = 0;
    QList<float> down;
    bool cancelNext = false;
    // The handler answers through the cancel pointer, so it must run before the emit returns; a
    // direct connection guarantees that. The buttons arrive as 1 for left, 2 for right and 4 for
    // middle.
    QObject::connect(control, &Kinetel::Click, control, [&](short *button, bool *cancel) {
        lastButton = *button;
        *cancel = cancelNext;
    }, Qt::DirectConnection);
    QObject::connect(control, &Kinetel::MouseDown, control, [&](short *, short *, float *x, float *y) { down = {*x, *y}; },
                     Qt::DirectConnection);
    // opens: the address handed to the opener, empty when nothing opens.
    struct Case { QString link; Qt::MouseButton button; bool cancel; short reported; QString opens; } cases[] = {
        {"http://example.org/", Qt::LeftButton, false, 1, "http://example.org/"},
        {"HTTPS://example.org/", Qt::LeftButton, false, 1, "https://example.org/"},
        {"mailto:info@example.org", Qt::LeftButton, false, 1, "mailto:info@example.org"},
        {"http://example.org/", Qt::RightButton, false, 2, ""},
        {"http://example.org/", Qt::MiddleButton, false, 4, ""},
        {"http://example.org/", Qt::LeftButton, true, 1, ""},
        {"file:///etc/passwd", Qt::LeftButton, false, 1, ""},
        {"/usr/bin/xterm", Qt::LeftButton, false, 1, ""},
        {"javascript:alert(1)", Qt::LeftButton, false, 1, ""},
        // Without a scheme, as typed on the property page: a web address.
        {"www.example.com", Qt::LeftButton, false, 1, "http://www.example.com"},
        {" example.org/seite?a=1 ", Qt::LeftButton, false, 1, "http://example.org/seite?a=1"},
        {"http://", Qt::LeftButton, false, 1, ""},
    };
    // One control serves all rows, so each sets its own link and cancel answer. Click is expected
    // in each row, also where nothing opens: the event comes first and the link is judged
    // afterwards.
    for (const Case &c : cases) {
        opened.clear();
        control->setHyperlink(c.link);
        cancelNext = c.cancel;
        click(control, c.button);
        EXPECT_EQ(lastButton, c.reported) << c.link.toStdString();
        // An empty opens stands for no call of the opener at all, hence an empty list and not a
        // list holding an empty string.
        EXPECT_EQ(opened, c.opens.isEmpty() ? QStringList() : QStringList{c.opens}) << c.link.toStdString();
    }
    EXPECT_EQ(down, (QList<float>{75.f, 75.f})); // 5 px = 75 twips
}

TEST_F(KinetelTest, SavedPropertiesInOrder)
{
    // Properties still at their defaults are not written, so an untouched control leaves the bag
    // empty.
    KinetelPropertyBag empty;
    control->WriteProperties(empty);
    EXPECT_TRUE(empty.names().isEmpty());

    control->setFilename(gif);
    control->setAutoStart(false);
    control->setAutoSize(false);
    control->setBalloonTip(true);
    control->setBackColor(0x00FF0000);
    control->setBorderStyle(Kinetel::Single);
    control->setClearBeforeLoop(true);
    control->setHyperlink("http://example.org");
    control->setLoopCount(4);
    control->setMaskColor(0x10);
    control->setToolTipText("T");
    control->setToolTipTitle("Ti");
    control->setToolTipIcon(Kinetel::ttErrorIcon);
    control->setUseMaskColor(true); // reads the picture again, which resets the extra time
    control->setExtraTime(250);
    KinetelPropertyBag bag;
    control->WriteProperties(bag);
    // The order is that of WriteProperties, not of the setters above. MousePointer appears
    // although it was never set here, because the first hyperlink turned it into a hand;
    // DataStorage is missing because it still has its default.
    EXPECT_EQ(bag.names(), (QStringList{"AutoStart", "AutoSize", "BalloonTip", "BackColor", "BorderStyle",
                                        "ClearBeforeLoop", "ExtraTime", "Filename", "Hyperlink", "LoopCount",
                                        "MaskColor", "MousePointer", "ToolTip", "ToolTipTitle", "ToolTipIcon",
                                        "UseMaskColor", "DataLength", "Data"}));
    EXPECT_EQ(bag.read("DataLength").toInt(), threeFrames().size());
    EXPECT_EQ(bag.read("Data").toByteArray(), threeFrames());

    // Restored in design mode, so nothing starts to play while the properties are compared.
    auto back = restored(bag, false);
    for (const char *name : {"AutoStart", "AutoSize", "BalloonTip", "BackColor", "BorderStyle", "ClearBeforeLoop",
                             "Filename", "Hyperlink", "LoopCount", "MaskColor", "MousePointer", "ToolTip",
                             "ToolTipTitle", "ToolTipIcon", "UseMaskColor"})
        EXPECT_EQ(back->property(name), control->property(name)) << name;
    // The picture came back, so the stored extra time was reset by the load.
    EXPECT_EQ(back->ExtraTime(), 0);
}

TEST_F(KinetelTest, EmbeddedAndFileStorageAfterTheFileIsGone)
{
    struct Case { Kinetel::moxKinetelDataStorage storage; bool fileKept; bool loaded; } cases[] = {
        {Kinetel::Embedded, false, true},
        {Kinetel::AlwaysLoadFromFile, false, false},
        {Kinetel::AlwaysLoadFromFile, true, true},
    };
    for (const Case &c : cases) {
        // Written anew for each row, because an earlier row may have removed the file.
        writeAllTo(gif, threeFrames(20, 10));
        Kinetel k(form.get());
        k.setFilename(gif);
        k.setDataStorage(c.storage);
        k.setExtraTime(80);
        KinetelPropertyBag bag;
        k.WriteProperties(bag);
        EXPECT_EQ(bag.contains("Data"), c.storage == Kinetel::Embedded);
        if (!c.fileKept)
            QFile::remove(gif);
        auto back = restored(bag);
        EXPECT_EQ(back->player().loaded(), c.loaded) << c.storage << c.fileKept;
        EXPECT_EQ(back->player().timerRunning(), c.loaded);
        // With AutoSize on, a loaded picture sets the size; without one the control keeps its
        // default of 256 by 192.
        EXPECT_EQ(back->size(), c.loaded ? QSize(20, 10) : QSize(256, 192));
        // Loading resets the extra time, so the stored 80 survives just in the row where no
        // picture could be loaded.
        EXPECT_EQ(back->ExtraTime(), c.loaded ? 0 : 80);
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(KinetelTest, EmbeddedPictureComposesAsTheFileAfterSaving)
{
    // Frame 1's transparent-colour fix-up changes entry 0, which frame 0 shows.
    const QRgb black = qRgb(0, 0, 0), grey85 = qRgb(85, 85, 85), grey170 = qRgb(170, 170, 170);
    // Entries 0 and 1 are both black, and frame 1 makes index 0 transparent, so entry 0 needs a
    // replacement. That is half the second-largest entry: 0xAAAAAA occurs twice, so 0x555555, the
    // grey of entry 2. Frame 0 draws index 0 as visible black and must not pick it up.
    GifBuilder b(2, 1, {black, black, grey85, grey170, grey170, black, black, black});
    // The length is given because the data begins with a zero byte, which would otherwise end the
    // string at once.
    b.control(0, 4, 2).image(0, 0, 2, 1, QByteArray("\x00\x02", 2));
    b.control(0, 4, 0).image(0, 0, 2, 1, QByteArray("\x00\x02", 2));
    const QByteArray file = b.bytes();
    writeAllTo(gif, file);
    const auto composed = [](KinetelPlayer &p) {
        QList<QImage> canvases;
        for (int k = 0; k <= p.lastFrame(); ++k) {
            p.DrawFrame(k);
            // The canvas is drawn over by the next frame, so each composition is kept as a copy of
            // its own.
            canvases << p.canvas().copy();
        }
        return canvases;
    };
    Kinetel k(form.get());
    k.setFilename(gif);
    k.setDataStorage(Kinetel::Embedded);
    const QList<QImage> first = composed(k.player());
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(rgbAt(first[0], 0, 0), 0x000000u);
    KinetelPropertyBag bag;
    k.WriteProperties(bag);
    // Drawing both frames has applied the fix-up by now, yet the bytes saved must still be those
    // of the file.
    EXPECT_EQ(bag.read("Data").toByteArray(), file);
    QFile::remove(gif);
    auto back = restored(bag);
    ASSERT_TRUE(back->player().loaded());
    EXPECT_EQ(composed(back->player()), first);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(KinetelTest, BrokenSavedPropertiesLeaveTheControlEmpty)
{
    KinetelPropertyBag bag;
    // The length matches the 12 bytes that follow, so it is the content that makes the load fail.
    // The other two entries hold values of the wrong kind; LoopCount then keeps its default of 0.
    bag.write("DataLength", 12);
    bag.write("Data", QByteArray("GIF89a junk!"));
    bag.write("LoopCount", QString("viele"));
    bag.write("AutoSize", QVariant::fromValue(QByteArray("\x01")));
    auto back = restored(bag);
    EXPECT_FALSE(back->player().loaded());
    EXPECT_EQ(back->LoopCount(), 0);
    EXPECT_TRUE(errors.isEmpty());
    KinetelPropertyBag garbage;
    // Bytes that are not a serialised bag are reported through the return value.
    EXPECT_FALSE(garbage.fromBytes("not a bag"));
}

TEST_F(KinetelTest, DownloadEventsReachTheHost)
{
    QTemporaryDir served;
    writeAllTo(served.filePath("a.gif"), threeFrames());
    LoopbackHttpServer server(served.path());
    ASSERT_TRUE(server.started());
    // Set up before the first download, so the last check can show that neither the successful nor
    // the failed one leaves a file behind.
    ScopedTempFolder temp;
    QStringList events;
    QObject::connect(control, &Kinetel::StartLoading, [&] { events << "StartLoading"; });
    QObject::connect(control, &Kinetel::FinsihedLoading, [&] { events << "FinsihedLoading"; });
    QObject::connect(control, &Kinetel::ErrorLoading, [&] { events << "ErrorLoading"; });
    // The events are compared without running an event loop here, so setFilename has to have
    // finished or failed by the time it returns.
    control->setFilename(server.url("a.gif"));
    control->setFilename(server.url("none.gif"));
    EXPECT_EQ(events, (QStringList{"StartLoading", "FinsihedLoading", "StartLoading", "ErrorLoading"}));
    EXPECT_EQ(errors, QStringList{QString::fromUtf8("481 Ungültiges Bild")});
    EXPECT_TRUE(temp.entries().isEmpty());
}

TEST_F(KinetelTest, BackColorFillsTheWholeSurface)
{
    // Saved properties without a picture: the surface takes the stored colour, with
    // and without a border.
    struct Case { quint32 stored; int border; unsigned shown; } cases[] = {
        {0x000000FFu, Kinetel::None, 0xFF0000u},
        {0x00FF0000u, Kinetel::Single, 0x0000FFu},
        {0x80000005u, Kinetel::None, KinetelColors::toQColor(KinetelColors::TranslateColor(0x80000005u)).rgb() & 0xFFFFFFu},
    };
    for (const Case &c : cases) {
        KinetelPropertyBag bag;
        // Stored as a signed number, so 0x80000005 goes in negative and has to come back with the
        // same bits. The low byte is red: stored 0x000000FF shows as 0xFF0000.
        bag.write("BackColor", qint32(c.stored));
        bag.write("BorderStyle", qint16(c.border));
        for (bool run : {true, false}) {
            auto back = restored(bag, run);
            const QImage &s = back->player().surface();
            ASSERT_FALSE(s.isNull());
            EXPECT_EQ(rgbAt(s, 0, 0), c.shown) << c.stored << " run " << run;
            // The opposite corner proves that the fill reaches the full width and height.
            EXPECT_EQ(rgbAt(s, s.width() - 1, s.height() - 1), c.shown) << c.stored << " run " << run;
        }
    }

    // A picture smaller than the control: a new colour reaches the area around it,
    // the picture stays.
    control->setAutoSize(false);
    control->setAutoStart(false);
    control->setFilename(gif);
    // s has to refer to the player's own image, since the checks after setBackColor read the new
    // colours through it.
    const QImage &s = control->player().surface();
    ASSERT_EQ(s.size(), QSize(256, 192));
    EXPECT_EQ(rgbAt(s, 0, 0), 0xFF0000u);
    control->setBackColor(0x0000FF00u);
    // The picture covers 40 by 30 at the top left, so this last pixel of the 256 by 192 surface
    // lies outside it.
    EXPECT_EQ(rgbAt(s, 255, 191), 0x00FF00u);
    EXPECT_EQ(rgbAt(s, 0, 0), 0xFF0000u);
}

TEST_F(KinetelTest, MaskColorChangesReadThePictureAgain)
{
    // Index 1 is transparent and shares its colour with index 0, so the fix-up
    // puts the replacement colour at index 1.
    GifBuilder b(2, 2, {qRgb(0, 200, 0), qRgb(0, 200, 0), qRgb(0, 0, 100), qRgb(7, 7, 7)});
    b.control(0, 5, 1).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 1));
    b.control(0, 5).image(0, 0, 2, 2, GifBuilder::solid(2, 2, 0));
    const QString masked = dir.filePath("masked.gif");
    writeAllTo(masked, b.bytes());
    control->setAutoStart(false);
    control->setFilename(masked);
    // Packs the colour with red in the low byte, the same layout that setMaskColor takes, so the
    // two compare directly.
    auto key = [&] {
        const GifRgb k = control->player().reader().frames.at(0).keyColour();
        return quint32(k.red) | quint32(k.green) << 8 | quint32(k.blue) << 16;
    };
    // Half the second-largest entry: 460551 / 2 -> 230276 = 0x038384.
    const quint32 unmasked = 0x00038384;
    // As numbers the entries are 51200 twice, 6553600 for the blue and 460551 for 7,7,7, which
    // makes 460551 the second-largest.
    EXPECT_EQ(key(), unmasked);

    // The steps build on one another and their order matters: the mask colour of the first takes
    // effect when the second turns UseMaskColor on, and turning it off at the end reads nothing,
    // so the key stays.
    struct Step { const char *what; std::function<void()> change; quint32 key; bool reads; } steps[] = {
        {"mask colour without UseMaskColor", [&] { control->setMaskColor(0x00112233); }, unmasked, false},
        {"UseMaskColor on", [&] { control->setUseMaskColor(true); }, 0x00112233, true},
        {"new mask colour", [&] { control->setMaskColor(0x00445566); }, 0x00445566, true},
        {"same mask colour", [&] { control->setMaskColor(0x00445566); }, 0x00445566, false},
        {"back colour", [&] { control->setBackColor(0x00FFFFFF); }, 0x00445566, true},
        {"UseMaskColor off", [&] { control->setUseMaskColor(false); }, 0x00445566, false},
    };
    for (const Step &s : steps) {
        control->setExtraTime(100); // a new read resets it
        announced.clear();
        s.change();
        EXPECT_EQ(key(), s.key) << s.what;
        // An announced Filename is the sign that the picture was read again, and the extra time
        // falling back to 0 confirms it.
        EXPECT_EQ(announced.contains("Filename"), s.reads) << s.what;
        EXPECT_EQ(control->ExtraTime(), s.reads ? 0 : 100) << s.what;
        EXPECT_TRUE(control->player().loaded()) << s.what;
    }
    // Without the file only the stored bytes remain: nothing is read again.
    control->setUseMaskColor(true);
    // UseMaskColor is switched on while the file still exists, and announced is cleared
    // afterwards, so just the mask colour change below is judged. The key therefore stays at
    // 0x00445566 although the property has moved on.
    QFile::remove(masked);
    announced.clear();
    control->setMaskColor(0x00010203);
    EXPECT_EQ(key(), 0x00445566u);
    EXPECT_FALSE(announced.contains("Filename"));
    EXPECT_TRUE(errors.isEmpty());
}
