/*
 * Supplies the pictures of the tool-bar buttons. icon() turns an id into a QIcon, from the desktop
 * theme where possible and otherwise with this class as its engine. Qt then calls pixmap() or
 * paint() for the size and mode it needs, and paint() picks the drawing by id. The drawings share
 * one 16 x 16 coordinate space, which paint() scales to the target, so the helpers need not know
 * the real size.
 */
#include "platform/widgets/HTMLedToolIcon.h"

#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {
// Theme names of the freedesktop icon naming (and its common extensions). The
// letter buttons keep their German letters, so they have none.
const QHash<QString, QString> &themeNames()
{
    static const QHash<QString, QString> names = {
        {"orderedlist", "format-list-ordered"},
        {"unorderedlist", "format-list-unordered"},
        {"outdent", "format-indent-less"},
        {"indent", "format-indent-more"},
        {"alignleft", "format-justify-left"},
        {"aligncenter", "format-justify-center"},
        {"alignright", "format-justify-right"},
        {"alignjustify", "format-justify-fill"},
        {"hyperlink", "insert-link"},
        {"image", "insert-image"},
        {"table", "insert-table"},
        {"rule", "insert-horizontal-rule"},
        {"undo", "edit-undo"},
        {"redo", "edit-redo"},
        {"removeformat", "edit-clear"},
    };
    return names;
}

const QStringList &drawnIds()
{
    // This list decides which ids get an icon at all: an id drawn in paint() but missing here gets
    // a null icon from icon().
    static const QStringList ids = {"bold",        "italic",     "underline",  "forecolor",    "orderedlist",
                                    "unorderedlist", "outdent",  "indent",     "alignleft",    "aligncenter",
                                    "alignright",  "alignjustify", "hyperlink", "image",       "table",
                                    "rule",        "undo",       "redo",       "removeformat"};
    return ids;
}

// Draws in a 16 x 16 space.
void letter(QPainter &p, const QString &text, bool bold, bool italic, bool underline, const QRectF &box)
{
    QFont f = QGuiApplication::font();
    // The box height sets the letter size, in units of the 16 x 16 space, so a lower box leaves
    // room for a bar beneath the letter.
    f.setPixelSize(int(box.height()));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, text);
}

void lines(QPainter &p, double left, const double (&widths)[4], Qt::Alignment align, double right = 15)
{
    // The widths are fractions of the span from left to right, and the four lines lie at y = 2.5,
    // 6.2, 9.9 and 13.6. With left 1, right 15 and width 0.6, a line is 8.4 long: it starts at 1
    // when left aligned, at 3.8 when centred and at 6.6 when right aligned.
    for (int i = 0; i < 4; ++i) {
        const double y = 2.5 + i * 3.7;
        const double span = right - left;
        double x1 = left;
        if (align == Qt::AlignRight)
            x1 = right - span * widths[i];
        else if (align == Qt::AlignHCenter)
            x1 = left + span * (1 - widths[i]) / 2;
        p.drawLine(QPointF(x1, y), QPointF(x1 + span * widths[i], y));
    }
}

void arrowHead(QPainter &p, QPointF tip, double dx)
{
    // The sign of dx gives the direction: a positive dx puts the base to the right of the tip, so
    // the arrow points left.
    const QPointF points[] = {tip, tip + QPointF(dx, -2.6), tip + QPointF(dx, 2.6)};
    p.setBrush(p.pen().color());
    p.drawPolygon(points, 3);
    // The fill is switched off again because the outline drawings expect an empty brush.
    p.setBrush(Qt::NoBrush);
}

void undoArrow(QPainter &p, bool mirrored)
{
    // Mirroring maps x to 16 - x, so the tip at 1.5 lands at 14.5 and the undo arrow becomes redo.
    // The transformation stays on the painter until paint() restores it.
    if (mirrored) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(13.5, 13.5);
    path.cubicTo(QPointF(14.5, 7.5), QPointF(11, 6.5), QPointF(5.5, 7));
    p.drawPath(path);
    arrowHead(p, QPointF(1.5, 7), 4.5);
}
}

bool HTMLedToolIcon::isKnown(const QString &id) { return drawnIds().contains(id); }

QIcon HTMLedToolIcon::icon(const QString &id)
{
    if (!isKnown(id))
        return {};
    // The QIcon takes ownership of the engine. It also serves as the fallback when the theme lacks
    // the icon.
    const QIcon drawn(new HTMLedToolIcon(id));
    const QString theme = themeNames().value(id);
    return theme.isEmpty() ? drawn : QIcon::fromTheme(theme, drawn);
}

// The base engine leaves the pixmap's background undefined.
QPixmap HTMLedToolIcon::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pm(size);
    // Without this fill, the parts that paint() does not cover would show undefined pixels.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
}

void HTMLedToolIcon::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing stays square and centred: in a 24 x 16 rectangle the side is 16 and the picture
    // moves 4 to the right.
    const int side = std::min(rect.width(), rect.height());
    p.translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    p.scale(side / 16.0, side / 16.0);
    const QPalette palette = QGuiApplication::palette();
    // The palette is read at each painting, so an icon drawn here follows a change of the system
    // colours.
    const QColor ink = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                     QPalette::WindowText);
    // A disabled icon loses its red, so that it looks grey as a whole.
    const QColor accent = mode == QIcon::Disabled ? ink : QColor(0xc0, 0x20, 0x20);
    // The pen width scales with the picture: 1.4 becomes 2.8 pixels at a side of 32.
    QPen pen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF whole(0, 0, 16, 16);

    const QString &id = m_id;
    if (id == u"bold") {
        letter(p, "F", true, false, false, whole);
    } else if (id == u"italic") {
        letter(p, "K", false, true, false, whole);
    } else if (id == u"underline") {
        // The line below is drawn separately instead of using the font's underline, so its place
        // does not depend on the font.
        letter(p, "U", false, false, false, QRectF(0, 0, 16, 13));
        p.drawLine(QPointF(3.5, 14.5), QPointF(12.5, 14.5));
    } else if (id == u"forecolor") {
        letter(p, "A", true, false, false, QRectF(0, 0, 16, 12.5));
        p.fillRect(QRectF(2, 13, 12, 2.5), accent);
    } else if (id == u"orderedlist" || id == u"unorderedlist") {
        for (int i = 0; i < 3; ++i) {
            // The rows lie at y = 3, 8 and 13, with a dot or a number to the left of each line.
            const double y = 3 + i * 5;
            if (id == u"unorderedlist") {
                p.setBrush(ink);
                p.drawEllipse(QPointF(2.5, y), 1.2, 1.2);
                p.setBrush(Qt::NoBrush);
            } else {
                letter(p, QString::number(i + 1), true, false, false, QRectF(0, y - 2.8, 5, 5.6));
            }
            p.drawLine(QPointF(7, y), QPointF(15, y));
        }
    } else if (id == u"outdent" || id == u"indent") {
        // The lines start at x = 7 and leave the left part to the arrow. For indent the tip is at
        // 5 and the base at 1, so it points right; outdent swaps the two.
        const double widths[4] = {1, 1, 1, 1};
        lines(p, 7, widths, Qt::AlignLeft);
        if (id == u"indent")
            arrowHead(p, QPointF(5, 8), -4);
        else
            arrowHead(p, QPointF(1, 8), 4);
    } else if (id == u"alignleft") {
        const double widths[4] = {1, 0.6, 0.85, 0.5};
        lines(p, 1, widths, Qt::AlignLeft);
    } else if (id == u"aligncenter") {
        const double widths[4] = {1, 0.6, 0.85, 0.5};
        lines(p, 1, widths, Qt::AlignHCenter);
    } else if (id == u"alignright") {
        const double widths[4] = {1, 0.6, 0.85, 0.5};
        lines(p, 1, widths, Qt::AlignRight);
    } else if (id == u"alignjustify") {
        // Only the last line is short, as in a justified paragraph.
        const double widths[4] = {1, 1, 1, 0.55};
        lines(p, 1, widths, Qt::AlignLeft);
    } else if (id == u"hyperlink") {
        // Two chain links.
        p.translate(8, 8);
        // Both links are laid out along the x axis and turned together. They overlap between x =
        // -1 and 1, which makes them look joined.
        p.rotate(-45);
        pen.setWidthF(1.6);
        p.setPen(pen);
        p.drawRoundedRect(QRectF(-7.5, -2.5, 8.5, 5), 2.5, 2.5);
        p.drawRoundedRect(QRectF(-1, -2.5, 8.5, 5), 2.5, 2.5);
    } else if (id == u"image") {
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(accent);
        // The sun and the hills are filled shapes without an outline.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(10.5, 6), 1.5, 1.5);
        p.setBrush(ink);
        const QPointF hills[] = {{2, 13}, {6, 7.5}, {9, 11}, {10.5, 9.5}, {14, 13}};
        p.drawPolygon(hills, 5);
    } else if (id == u"table") {
        p.fillRect(QRectF(1.5, 2.5, 13, 3.5), ink);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawLine(QPointF(1.5, 9.75), QPointF(14.5, 9.75));
        p.drawLine(QPointF(5.8, 2.5), QPointF(5.8, 13.5));
        p.drawLine(QPointF(10.2, 2.5), QPointF(10.2, 13.5));
    } else if (id == u"rule") {
        pen.setWidthF(1);
        p.setPen(pen);
        p.drawLine(QPointF(3, 3), QPointF(13, 3));
        p.drawLine(QPointF(3, 13), QPointF(13, 13));
        pen.setWidthF(2.2);
        p.setPen(pen);
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
    } else if (id == u"undo" || id == u"redo") {
        undoArrow(p, id == u"redo");
    } else if (id == u"removeformat") {
        letter(p, "T", true, false, false, QRectF(0, 0, 12, 14));
        pen.setColor(accent);
        pen.setWidthF(1.6);
        p.setPen(pen);
        p.drawLine(QPointF(9.5, 9.5), QPointF(15, 15));
        p.drawLine(QPointF(15, 9.5), QPointF(9.5, 15));
    }
    // Undoes the scaling, mirroring, rotation and pens, so the caller's painter is as before.
    p.restore();
}
