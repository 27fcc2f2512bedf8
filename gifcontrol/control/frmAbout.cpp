/*
 * Builds the About box from child widgets at fixed positions and paints a gradient behind them.
 * The constructor creates the labels and lines, then Form_Load fills in the two texts left empty.
 * SetFormSize is a separate call: it cuts the window at Line1_2 and renders the gradient into
 * m_background, which paintEvent copies from then on; before that the dialog paints its ordinary
 * background. Clicks on the logo and the two link labels arrive in eventFilter, which hands their
 * targets to URLGoTo.
 */
#include "frmAbout.h"
#include "Init.h"
#include "Kinetel.h"
#include "KinetelColors.h"
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// Layout numbers are divided by 15 and the fraction is dropped: 4095 gives 273 pixels, 4000 gives
// 266.
constexpr int kTwips = 15;
int px(int twips) { return twips / kTwips; }

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &twips)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
    return l;
}

QFrame *line(QWidget *parent, const char *name, int yTwips, const QColor &colour)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(0, px(yTwips), px(6195), 1);
    // Without auto fill the frame would not paint the Window colour set below.
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, colour);
    f->setPalette(pal);
    return f;
}

void colourText(QLabel *l, const QColor &c)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

QPixmap drawnIcon(bool mail)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 128));
    if (mail) {
        // Coordinates ending in .5 centre the one-pixel pen on a pixel, which keeps straight edges
        // sharp under antialiasing.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
        p.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
    } else {
        p.setBrush(QColor(166, 202, 240));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
    }
    return pm;
}

QPixmap drawnLogo()
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 128));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 38, 38), 7, 7);
    // The pen was switched off for the rounded square and must be set again, because text is drawn
    // with it.
    p.setPen(QColor(255, 192, 128));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, QStringLiteral("mox"));
    return pm;
}

// Gives the label the look of a link only; the click works through the event filter installed by
// the constructor.
void makeLink(QLabel *l)
{
    l->setCursor(Qt::PointingHandCursor);
    QFont f = l->font();
    f.setBold(true);
    f.setUnderline(true);
    l->setFont(f);
    colourText(l, QColor(0, 0, 255));
}

} // namespace

// Link labels and click targets both come from these two functions, so the address shown is the
// address opened.
QString moxKinetel::ControlMakerWebAddress() { return QStringLiteral("https://www.example.org/moxkinetel/"); }
QString moxKinetel::ControlMakerMailAddress() { return QStringLiteral("kinetel@example.org"); }

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("moxKinetel ActiveX"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    setFixedSize(px(6195), px(4680));

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, 0, px(6195), px(735));
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    imgLogo = new QLabel(Picture1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(drawnLogo());
    imgLogo->setGeometry(px(120), px(45), 40, 40);
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->setToolTip(QStringLiteral("Besuchen Sie uns im Internet"));
    lblMakerName = label(Picture1, "lblMakerName", QStringLiteral("mox.Soft"), QRect(900, 150, 4000, 450));
    QFont makerFont = lblMakerName->font();
    makerFont.setPointSizeF(14);
    makerFont.setBold(true);
    lblMakerName->setFont(makerFont);
    colourText(lblMakerName, QColor(0, 0, 128));

    Line1_0 = line(this, "Line1_0", 735, QColor(128, 128, 128));
    Line1_1 = line(this, "Line1_1", 750, Qt::white);
    Line1_2 = line(this, "Line1_2", 4095, QColor(128, 128, 128));

    Label3 = label(this, "Label3", QString(), QRect(120, 870, 5900, 330));
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSizeF(9.75);
    title.setBold(true);
    Label3->setFont(title);
    colourText(Label3, QColor(255, 255, 128));

    const QString features[] = {QStringLiteral(">>> Abspielen von animierten GIF-Dateien"),
                                QStringLiteral(">>> Individuelles Festlegen einer transparenten Farbe"),
                                QStringLiteral(">>> autom. Download und Anzeige von Web-Grafiken")};
    const char *featureNames[] = {"Label6_0", "Label6_1", "Label6_2"};
    // Addresses of the members themselves, so that the loop can store each new label in its own
    // member.
    QLabel **featureLabels[] = {&Label6_0, &Label6_1, &Label6_2};
    for (int i = 0; i < 3; ++i) {
        QLabel *l = label(this, featureNames[i], features[i], QRect(120, 1260 + i * 240, 5900, 240));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        colourText(l, QColor(255, 192, 128));
        *featureLabels[i] = l;
    }
    Label5 = label(this, "Label5", QStringLiteral("Für Qt-Widgets-Anwendungen und den Qt Designer"),
                   QRect(120, 2070, 5900, 240));
    colourText(Label5, Qt::white);
    lblCompany = label(this, "lblCompany", QString(), QRect(120, 2460, 5900, 660));
    lblCompany->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    colourText(lblCompany, QColor(0, 0, 64));

    Image1_0 = label(this, "Image1_0", QString(), QRect(120, 3300, 240, 240));
    Image1_0->setPixmap(drawnIcon(true));
    lblMail = label(this, "lblMail", moxKinetel::ControlMakerMailAddress(), QRect(450, 3300, 5500, 240));
    makeLink(lblMail);
    Image1_1 = label(this, "Image1_1", QString(), QRect(120, 3630, 240, 240));
    Image1_1->setPixmap(drawnIcon(false));
    Label7 = label(this, "Label7", moxKinetel::ControlMakerWebAddress(), QRect(450, 3630, 5500, 240));
    makeLink(Label7);

    // A further clickable label needs an entry here and a branch in eventFilter.
    for (QLabel *l : {imgLogo, lblMail, Label7})
        l->installEventFilter(this);
    Form_Load();
}

void frmAbout::Form_Load()
{
    Label3->setText(QStringLiteral("moxKinetel ActiveX v") + moxKinetel::Init().Version());
    lblCompany->setText(QStringLiteral("mox.Soft Beispielsoftware\nMusterweg 1\n12345 Musterstadt"));
}

int frmAbout::colourDepth()
{
    // Zero means not asked yet, so setColourDepth(0) makes the next call ask the screen again.
    if (m_depth == 0) {
        const QScreen *s = screen();
        m_depth = s ? s->depth() : 32;
    }
    return m_depth;
}

// Line1_2 lies at pixel 273, so the window becomes 413 by 273. The line itself does not move, so a
// second call gives the same size.
void frmAbout::SetFormSize()
{
    // The client area ends where the last line lies.
    setFixedSize(width(), Line1_2->y());
    Line1_2->hide();
    // Created after the resize, because size() must already be the final one.
    m_background = QImage(size(), QImage::Format_RGB32);
    m_background.fill(Qt::white);
    DrawGradient(m_background, m_background.rect(), 0x800000, 0xFFFFFF, 1, colourDepth());
    update();
}

void frmAbout::paintEvent(QPaintEvent *event)
{
    if (m_background.isNull()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.drawImage(0, 0, m_background);
}

// Depths not listed, such as 8 or 30, get 64 strips.
int frmAbout::GradientSteps(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 15: return 32;
    case 16: case 24: case 32: return 256;
    default: return 64;
    }
}

// Starts at the far edge (bottom or right) with colour 2 and works towards colour 1. Channel
// values and strip width are whole hundredths held in doubles: 273 rows in 256 steps give
// floor(106.6) = 106, or 1.06 rows a strip.
void frmAbout::DrawGradient(QImage &image, const QRect &rect, quint32 colour1, quint32 colour2, int direction,
                            int bitsPerPixel)
{
    const int steps = GradientSteps(bitsPerPixel);
    const quint32 c1 = KinetelColors::TranslateColor(colour1);
    const quint32 c2 = KinetelColors::TranslateColor(colour2);
    const int from[3] = {GetRed(c1), GetGreen(c1), GetBlue(c1)};
    const int to[3] = {GetRed(c2), GetGreen(c2), GetBlue(c2)};
    double step[3], value[3];
    for (int c = 0; c < 3; ++c) {
        // The run starts at "to" and ends at "from". The added 1 lets a rising channel arrive: 0
        // up to 255 in 256 steps gives 100, and 255 additions make 25500, where 99 would stop at
        // 252. Blue from 255 down to 128 gets floor(-49.2) = -50 and ends at 12750, which rounds
        // to 128.
        step[c] = std::floor(double(from[c] - to[c] + 1) / steps * 100);
        value[c] = to[c] * 100.0;
    }
    const bool vertical = direction == 1;
    const double strip = std::floor(double(vertical ? rect.height() : rect.width()) / steps * 100);
    QPainter p(&image);
    // The clamp catches drift: with 64 steps and a channel of 255 in both colours the step is 1,
    // and the final 25563 would round to 256.
    auto colour = [&] {
        return QColor(std::clamp(int(std::lround(value[0] / 100)), 0, 255),
                      std::clamp(int(std::lround(value[1] / 100)), 0, 255),
                      std::clamp(int(std::lround(value[2] / 100)), 0, 255));
    };
    // rect.bottom() is inclusive; edges here are exclusive like a fill rectangle.
    const int far = vertical ? rect.top() + rect.height() : rect.left() + rect.width();
    int previous = far;
    for (int i = 0; i < steps; ++i) {
        // Measured from the far edge each time, so cut-off fractions do not add up. The strip
        // reaches to the previous edge and leaves no gap; it is empty when both edges fall on the
        // same pixel, as for i = 0.
        const int edge = far - int(strip * i / 100);
        if (vertical)
            p.fillRect(QRect(rect.left(), edge, rect.width(), previous - edge), colour());
        else
            p.fillRect(QRect(edge, rect.top(), previous - edge, rect.height()), colour());
        previous = edge;
        // No step after the last strip, so the remainder below keeps its colour.
        if (i < steps - 1)
            for (int c = 0; c < 3; ++c)
                value[c] += step[c];
    }
    // The shortened strips end before the near edge: with 273 rows the last edge is 273 - 270 = 3,
    // and those three rows are filled here.
    if (vertical)
        p.fillRect(QRect(rect.left(), rect.top(), rect.width(), previous - rect.top()), colour());
    else
        p.fillRect(QRect(rect.left(), rect.top(), previous - rect.left(), rect.height()), colour());
}

void frmAbout::URLGoTo(QWidget *window, const QString &link)
{
    Q_UNUSED(window)
    QString target = link.trimmed();
    const QUrl probe(target);
    if (probe.scheme().isEmpty())
        target.prepend(QStringLiteral("http://"));
    const QUrl url(target);
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == "http" || scheme == "https") && !url.host().isEmpty();
    const bool mail = scheme == "mailto" && !url.path().isEmpty();
    if (url.isValid() && (web || mail))
        Kinetel::openLink(url);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == lblMail)
            URLGoTo(this, QStringLiteral("mailto:") + moxKinetel::ControlMakerMailAddress());
        else if (watched == imgLogo || watched == Label7)
            URLGoTo(this, moxKinetel::ControlMakerWebAddress());
    }
    // The click is not swallowed here; the base class decides whether the label still gets it.
    return QDialog::eventFilter(watched, event);
}
