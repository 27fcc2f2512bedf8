/*
 * Shows a self-painted tooltip for one watched widget at a time. Create makes the popup and
 * AddControl then hooks an event filter into the tool, so they must be called in that order. Mouse
 * movement over the tool starts the delay timer, whose timeout runs showTip; that places the popup
 * and starts a second timer to close it. The armed flag stops a tip that has timed out from
 * returning until the mouse leaves the tool.
 */
#include "clsToolTip.h"
#include "KinetelColors.h"
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kPad = 5;
constexpr int kStem = 12;
constexpr int kIcon = 16;

// The popup itself: paints title, icon and text in the plain or balloon form.
class TipWindow : public QWidget {
public:
    TipWindow()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("tooltips_class32"));
        // Keeps the popup from taking activation away from the window the user is working in.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
    }

    QString text, title;
    int icon = 0;
    int maxWidth = 300;
    bool balloon = false;
    bool stemDown = false;
    QColor back, fore;

    // Must reserve the same padding, title row and stem that paintEvent uses. Text of 100 by 15
    // without title or icon gives 112 by 27, and 112 by 39 as a balloon.
    QSize layoutSize() const
    {
        const QFontMetrics fm(font());
        // A width of zero or less means no limit, so only line breaks in the text itself wrap it.
        const int limit = maxWidth > 0 ? maxWidth : 32767;
        QRect textRect = fm.boundingRect(QRect(0, 0, limit, 32767), Qt::TextWordWrap, text);
        int w = textRect.width();
        int h = textRect.height();
        if (!title.isEmpty() || icon != 0) {
            QFont bold = font();
            bold.setBold(true);
            const QFontMetrics bm(bold);
            const int titleW = (icon ? kIcon + 4 : 0) + bm.horizontalAdvance(title);
            w = std::max(w, std::min(titleW, limit));
            h += std::max(bm.height(), icon ? kIcon : 0) + 4;
        }
        return QSize(w + 2 * kPad + 2, h + 2 * kPad + 2 + (balloon ? kStem : 0));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, balloon);
        // Moves the outline to pixel centres, so a one-pixel pen stays sharp and inside the
        // window.
        QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (balloon) {
            if (stemDown)
                body.setBottom(body.bottom() - kStem);
            else
                body.setTop(body.top() + kStem);
        }
        QPainterPath path;
        if (balloon) {
            path.addRoundedRect(body, 8, 8);
            // The stem's point lies at x = 14, the same offset showTip subtracts from the cursor.
            // Its base overlaps the body by one pixel, so united() gives a single outline with no
            // line across the joint.
            QPolygonF stem;
            if (stemDown)
                stem << QPointF(14, body.bottom() - 1) << QPointF(14, height() - 0.5) << QPointF(28, body.bottom() - 1);
            else
                stem << QPointF(14, body.top() + 1) << QPointF(14, 0.5) << QPointF(28, body.top() + 1);
            QPainterPath stemPath;
            stemPath.addPolygon(stem);
            stemPath.closeSubpath();
            path = path.united(stemPath);
        } else {
            path.addRect(body);
        }
        p.fillPath(path, back);
        p.setPen(fore);
        p.drawPath(path);

        QRect inner = body.toRect().adjusted(kPad + 1, kPad + 1, -kPad - 1, -kPad - 1);
        if (!title.isEmpty() || icon != 0) {
            int x = inner.left();
            QFont bold = font();
            bold.setBold(true);
            const QFontMetrics bm(bold);
            const int lineH = std::max(bm.height(), icon ? kIcon : 0);
            if (icon) {
                static const QStyle::StandardPixmap kinds[] = {QStyle::SP_MessageBoxInformation,
                                                               QStyle::SP_MessageBoxWarning,
                                                               QStyle::SP_MessageBoxCritical};
                // Icon 1 uses entry 0 and icon 3 entry 2; SetToolTipTitle keeps larger numbers
                // out. In a row 20 high the 16-pixel icon starts 2 pixels down.
                style()->standardIcon(kinds[icon - 1]).paint(&p, QRect(x, inner.top() + (lineH - kIcon) / 2, kIcon, kIcon));
                x += kIcon + 4;
            }
            p.setFont(bold);
            p.drawText(QRect(x, inner.top(), inner.right() - x + 1, lineH), Qt::AlignVCenter | Qt::AlignLeft, title);
            p.setFont(font());
            inner.setTop(inner.top() + lineH + 4);
        }
        p.drawText(inner, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    }
};

// The cast holds because Create is the one place here that fills m_window, and it stores a
// TipWindow.
TipWindow *tipOf(QWidget *w) { return static_cast<TipWindow *>(w); }

} // namespace

clsToolTip::clsToolTip()
{
    m_delayTimer.setSingleShot(true);
    m_popTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, &clsToolTip::showTip);
    connect(&m_popTimer, &QTimer::timeout, this, [this] {
        CloseTip();
        m_armed = false; // shown again only once the mouse has left the tool
    });
    const QPalette pal = QApplication::palette();
    m_back = pal.color(QPalette::ToolTipBase);
    m_fore = pal.color(QPalette::ToolTipText);
}

clsToolTip::~clsToolTip() { Destroy(); }

void clsToolTip::Create(QWidget *parentWindow, bool alwaysTip, bool balloonTip)
{
    Q_UNUSED(parentWindow)
    Destroy();
    // Destroy above also let go of the watched tool, so AddControl has to be called again after
    // each Create.
    auto *w = new TipWindow;
    w->maxWidth = m_maxWidth;
    w->balloon = balloonTip;
    m_window = w;
    m_balloon = balloonTip;
    m_alwaysTip = alwaysTip;
    setMaxWidth(m_maxWidth);
}

void clsToolTip::Destroy()
{
    m_delayTimer.stop();
    m_popTimer.stop();
    releaseTool();
    // Deleting null is harmless, so this also works before any Create and when called twice.
    delete m_window.data();
    m_window = nullptr;
}

void clsToolTip::releaseTool()
{
    if (m_tool)
        m_tool->removeEventFilter(this);
    m_tool = nullptr;
}

void clsToolTip::AddControl(QWidget *tool, const QString &caption, bool centerToolTip)
{
    Q_UNUSED(centerToolTip)
    m_text = caption;
    if (!m_window)
        return; // nothing to register with
    // Without this the previous tool would keep its event filter after another one was registered.
    releaseTool();
    m_tool = tool;
    m_armed = true;
    if (tool)
        tool->installEventFilter(this);
    tipOf(m_window)->text = caption;
}

void clsToolTip::SetToolTipTitle(const QString &title, int titleIcon)
{
    m_title = title;
    m_titleIcon = titleIcon >= 0 && titleIcon <= 3 ? titleIcon : 0;
    if (m_window) {
        tipOf(m_window)->title = m_title;
        tipOf(m_window)->icon = m_titleIcon;
        // A visible tip is laid out again because the title can change its size; this also moves
        // it to the cursor and restarts its closing timer.
        if (m_window->isVisible())
            showTip();
    }
}

void clsToolTip::setToolTipText(const QString &text)
{
    m_text = text;
    if (!m_window)
        return;
    tipOf(m_window)->text = text;
    if (m_window->isVisible()) {
        if (text.isEmpty())
            CloseTip();
        else
            showTip();
    }
}

void clsToolTip::CloseTip()
{
    m_popTimer.stop();
    if (m_window)
        m_window->hide();
}

bool clsToolTip::isTipShown() const { return m_window && m_window->isVisible(); }

void clsToolTip::setMaxWidth(int pixels)
{
    m_maxWidth = pixels;
    if (m_window)
        tipOf(m_window)->maxWidth = pixels;
}

// Out-of-range times are pulled in, not refused: -5 becomes 0 and 40000 becomes 32767.
void clsToolTip::setDelayTime(int ms) { m_delayTime = std::clamp(ms, 0, 32767); }
void clsToolTip::setVisibleTime(int ms) { m_visibleTime = std::clamp(ms, 0, 32767); }

void clsToolTip::setToolTipBackColor(quint32 colour)
{
    m_back = KinetelColors::toQColor(KinetelColors::TranslateColor(colour));
    if (m_window) {
        tipOf(m_window)->back = m_back;
        m_window->update();
    }
}

void clsToolTip::setToolTipTextColor(quint32 colour)
{
    m_fore = KinetelColors::toQColor(KinetelColors::TranslateColor(colour));
    if (m_window) {
        tipOf(m_window)->fore = m_fore;
        m_window->update();
    }
}

void clsToolTip::setFont(const QFont *font)
{
    if (!font)
        return;
    QFont f(font->family());
    const double dpi = m_window ? m_window->logicalDpiY() : 96.0;
    // Points are rounded, then turned into pixels: 9 pt at 96 dpi gives 9 * 96 / 72 = 12. The
    // lower bound of 1 is needed because Qt does not accept a pixel size of zero.
    f.setPixelSize(std::max(1, int(std::lround(std::lround(font->pointSizeF()) * dpi / 72.0))));
    f.setBold(font->bold());
    f.setItalic(font->italic());
    f.setUnderline(font->underline());
    f.setStrikeOut(font->strikeOut());
    m_font = f;
    m_hasFont = true;
    if (m_window) {
        m_window->setFont(f);
        m_window->update();
    }
}

void clsToolTip::showTip()
{
    if (!m_window || !m_tool || m_text.isEmpty() || !m_tool->isVisible())
        return;
    // Unless the tip was created as always shown, it appears only while the tool's window is
    // active.
    if (!m_alwaysTip && !m_tool->window()->isActiveWindow())
        return;
    // Colours and font set while no popup existed reach it here, before layoutSize measures with
    // that font.
    auto *w = tipOf(m_window);
    w->back = m_back;
    w->fore = m_fore;
    if (m_hasFont)
        w->setFont(m_font);
    const QPoint cursor = QCursor::pos();
    const QScreen *screen = QGuiApplication::screenAt(cursor);
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 32767, 32767);
    w->stemDown = false;
    QSize size = w->layoutSize();
    QPoint at = m_balloon ? cursor - QPoint(14, 0) : cursor + QPoint(0, 20);
    // With the cursor at y = 1000, a height of 40 and a screen bottom of 1030, the tip flips above
    // the cursor: a plain one to 956, a balloon to 960 with its stem pointing down.
    if (at.y() + size.height() > avail.bottom()) {
        w->stemDown = m_balloon;
        at.setY(m_balloon ? cursor.y() - size.height() : cursor.y() - size.height() - 4);
    }
    // The inner max keeps the upper bound from falling below the lower one for a tip wider than
    // the screen; std::clamp is undefined for such bounds.
    at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() - size.width())));
    w->resize(size);
    w->move(at);
    w->show();
    w->update();
    m_popTimer.start(m_visibleTime);
}

bool clsToolTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tool) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::HoverMove:
            // Further movement does not restart a running delay, so the tip comes a fixed time
            // after the first move.
            if (m_armed && !isTipShown() && !m_delayTimer.isActive())
                m_delayTimer.start(m_delayTime);
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            m_delayTimer.stop();
            CloseTip();
            m_armed = true;
            break;
        // A click or wheel turn hides the tip but leaves the armed flag alone, so later movement
        // can start the delay again.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            m_delayTimer.stop();
            CloseTip();
            break;
        case QEvent::ToolTip:
            return true; // the platform's own tip stays away
        default:
            break;
        }
    }
    // The base class returns false, so the tool still receives its mouse events as usual.
    return QObject::eventFilter(watched, event);
}
