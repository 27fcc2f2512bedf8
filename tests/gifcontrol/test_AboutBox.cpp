// The About box: its texts, the maker links, the window size and the gradient.
#include "Init.h"
#include "Kinetel.h"
#include "frmAbout.h"
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sends the press and then the release straight to the widget with sendEvent, so its handlers have
// run by the time this returns and the widget need not be shown. The point (2, 2) is given in
// local and global coordinates that agree.
void clickOn(QWidget *w, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(w->mapToGlobal(QPoint(2, 2))), button,
                      button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // On a release Qt reports the buttons still held, so the state is NoButton here, while the
    // press lists the button itself.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(w->mapToGlobal(QPoint(2, 2))), button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records each address as text instead of opening it. The lambda holds the fixture's this
        // pointer, so TearDown has to take it out again before the fixture is destroyed.
        Kinetel::setLinkOpener([this](const QUrl &u) { opened << u.toString(); });
    }
    void TearDown() override { Kinetel::setLinkOpener(nullptr); }
    QStringList opened;
};

// Distinct colours down one column, top to bottom.
QList<QRgb> columnColours(const QImage &image, int x)
{
    QList<QRgb> out;
    for (int y = 0; y < image.height(); ++y) {
        // Dropping the alpha byte leaves 0xRRGGBB. Only neighbouring rows are compared, so a
        // colour that returns further down is listed twice.
        const QRgb c = image.pixel(x, y) & 0xFFFFFF;
        if (out.isEmpty() || out.back() != c)
            out << c;
    }
    return out;
}

} // namespace

TEST_F(AboutBoxTest, TextsAndSize)
{
    frmAbout box;
    EXPECT_EQ(box.windowTitle(), "moxKinetel ActiveX");
    EXPECT_EQ(box.Label3->text(), "moxKinetel ActiveX v" + moxKinetel::Init().Version());
    // The line above follows Init().Version(); this one pins the number itself, so a new version
    // has to be entered here too.
    EXPECT_EQ(box.Label3->text(), "moxKinetel ActiveX v1.0.4");
    EXPECT_EQ(box.Label6_0->text(), ">>> Abspielen von animierten GIF-Dateien");
    EXPECT_EQ(box.Label6_1->text(), ">>> Individuelles Festlegen einer transparenten Farbe");
    EXPECT_EQ(box.Label6_2->text(), ">>> autom. Download und Anzeige von Web-Grafiken");
    EXPECT_EQ(box.imgLogo->toolTip(), "Besuchen Sie uns im Internet");
    EXPECT_FALSE(box.lblCompany->text().isEmpty());
    // 413 by 312 pixels before SetFormSize, which then cuts the height to 4095 / 15 = 273. The
    // background has to be drawn again to match.
    EXPECT_EQ(box.size(), QSize(6195 / 15, 4680 / 15));
    box.SetFormSize();
    EXPECT_EQ(box.height(), 4095 / 15) << "the client area ends at the last line";
    EXPECT_TRUE(box.Line1_2->isHidden());
    EXPECT_EQ(box.background().size(), box.size());
}

TEST_F(AboutBoxTest, MailLinkIsAMailtoAndTheOthersOpenTheWebPage)
{
    frmAbout box;
    clickOn(box.lblMail);
    EXPECT_EQ(opened, QStringList{"mailto:" + moxKinetel::ControlMakerMailAddress()});
    opened.clear();
    clickOn(box.imgLogo);
    clickOn(box.Label7);
    EXPECT_EQ(opened, (QStringList{moxKinetel::ControlMakerWebAddress(), moxKinetel::ControlMakerWebAddress()}));
    opened.clear();
    clickOn(box.lblMail, Qt::RightButton);
    clickOn(box.Label3);
    clickOn(box.lblCompany);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(moxKinetel::ControlMakerWebAddress().startsWith("https://"));
    EXPECT_TRUE(moxKinetel::ControlMakerMailAddress().endsWith("@example.org"));
}

TEST_F(AboutBoxTest, LinksGetASchemeAndOnlyWebAndMailOpen)
{
    struct Case { QString link; QString opened; } cases[] = {
        {"www.example.org/seite", "http://www.example.org/seite"},
        {"http://www.example.org/", "http://www.example.org/"},
        {"https://www.example.org/a?b=c", "https://www.example.org/a?b=c"},
        {"mailto:info@example.org", "mailto:info@example.org"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"C:\\Windows\\notepad.exe", ""},
        {"", ""},
        {"mailto:", ""},
        {"http://", ""},
    };
    for (const Case &c : cases) {
        opened.clear();
        frmAbout::URLGoTo(nullptr, c.link);
        // An empty expectation becomes an empty list, not a list with one empty string, so a call
        // of the opener with an empty address would fail too.
        EXPECT_EQ(opened, c.opened.isEmpty() ? QStringList() : QStringList{c.opened}) << c.link.toStdString();
    }
}

TEST_F(AboutBoxTest, ColourChannels)
{
    // Red sits in the lowest byte and blue in the third: 0x123456 gives red 0x56, and 0x800000 is
    // navy with blue 128.
    struct Case { quint32 colour; int r, g, b; } cases[] = {
        {0x800000, 0, 0, 128}, {0xFFFFFF, 255, 255, 255}, {0x123456, 0x56, 0x34, 0x12}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(frmAbout::GetRed(c.colour), c.r);
        EXPECT_EQ(frmAbout::GetGreen(c.colour), c.g);
        EXPECT_EQ(frmAbout::GetBlue(c.colour), c.b);
    }
}

TEST_F(AboutBoxTest, GradientBandsFollowTheDisplayDepth)
{
    // The first strip is empty, so a column shows one colour less than strips.
    struct Case { int bits; int strips; } cases[] = {{16, 256}, {24, 256}, {32, 256}, {15, 32}, {8, 64}, {4, 64}};
    for (const Case &c : cases) {
        EXPECT_EQ(frmAbout::GradientSteps(c.bits), c.strips);
        // 300 rows are more than the 256 strips of the finest case, so every strip after the first
        // gets at least one row.
        QImage image(20, 300, QImage::Format_RGB32);
        image.fill(Qt::black);
        frmAbout::DrawGradient(image, image.rect(), 0x800000, 0xFFFFFF, 1, c.bits);
        const QList<QRgb> colours = columnColours(image, 10);
        EXPECT_EQ(colours.size(), c.strips - 1) << c.bits;
        // The set is smaller than the list if a colour comes back after another one, which
        // columnColours alone does not reveal.
        EXPECT_EQ(QSet<QRgb>(colours.begin(), colours.end()).size(), colours.size()) << c.bits;
        // Navy at the top, nearly white at the bottom.
        const QColor top = image.pixelColor(10, 0), bottom = image.pixelColor(10, 299);
        // With 32 strips red rises by about 8 a strip (255 / 32), so a tolerance of 12 covers one
        // step.
        EXPECT_LE(top.red(), 12) << c.bits;
        EXPECT_NEAR(top.blue(), 128, 12) << c.bits;
        EXPECT_GE(bottom.red(), 245) << c.bits;
        EXPECT_GE(bottom.blue(), 245) << c.bits;
    }
    QImage wide(300, 10, QImage::Format_RGB32);
    frmAbout::DrawGradient(wide, wide.rect(), 0x800000, 0xFFFFFF, 0, 8);
    EXPECT_LE(wide.pixelColor(0, 5).red(), 8) << "any other direction runs right to left";
    EXPECT_GE(wide.pixelColor(299, 5).red(), 245);
}

TEST_F(AboutBoxTest, WindowUsesTheDepthItAskedOnce)
{
    frmAbout box;
    // The depth is set before SetFormSize so that the background is drawn with it: 64 strips at 8
    // bits, less the empty first one, show 63 colours.
    box.setColourDepth(8);
    box.SetFormSize();
    EXPECT_EQ(columnColours(box.background(), 200).size(), 63);
}

TEST_F(AboutBoxTest, ShowAboutBoxIsModalAndBuiltAnewEachTime)
{
    QWidget form;
    auto *control = new Kinetel(&form);
    form.show();
    QStringList seen;
    QList<QPointer<frmAbout>> boxes;
    for (int round = 0; round < 2; ++round) {
        // Queued before ShowAboutBox blocks, so it runs inside the box's own event loop, and the
        // close() there lets the call return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
            if (!box) {
                seen << "none";
                return;
            }
            seen << box->windowTitle() + " " + QString::number(box->height());
            // A QPointer turns null when its object is deleted, so after the loop it tells a
            // deleted box from one merely hidden.
            boxes << box;
            box->close();
        });
        control->ShowAboutBox();
    }
    EXPECT_EQ(seen, (QStringList{"moxKinetel ActiveX 273", "moxKinetel ActiveX 273"}));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].isNull() && boxes[1].isNull()) << "each box is gone once closed";
    EXPECT_TRUE(control->findChildren<frmAbout *>().isEmpty());
}
