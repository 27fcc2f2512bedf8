/*
 * Draws two pictures in code: a page with a red cross, and a folder with a green arrow going in.
 * Each function takes a transparent pixmap and a started painter from the shared canvas helper,
 * then paints its shapes from back to front, so the order of the drawing calls decides what covers
 * what.
 */
#include "subscription/InstallerPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A transparent canvas on which both pictures draw in a 48 × 48 grid.
QPixmap canvas(int size, qreal ratio, QPainter &p)
{
    // Size counts logical pixels: size 48 at ratio 2 makes a pixmap 96 pixels wide.
    QPixmap pm(int(size * ratio), int(size * ratio));
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    p.begin(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The painter already allows for the pixel ratio set above, so only the size goes into the
    // scale; at size 24 a grid unit is half a logical pixel.
    p.scale(size / 48.0, size / 48.0);
    return pm;
}

}

namespace InstallerPictures {

QPixmap deleting(int size, qreal ratio)
{
    QPainter p;
    QPixmap pm = canvas(size, ratio, p);

    QPainterPath page;
    page.moveTo(9, 3);
    page.lineTo(31, 3);
    page.lineTo(39, 11);
    page.lineTo(39, 44);
    page.lineTo(9, 44);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    p.drawPath(page);
    QPainterPath corner;
    // The fold fills in the corner that the page outline cuts off between (31, 3) and (39, 11).
    corner.moveTo(31, 3);
    corner.lineTo(31, 11);
    corner.lineTo(39, 11);
    corner.closeSubpath();
    p.setBrush(QColor(215, 215, 215));
    p.drawPath(corner);
    p.setPen(QPen(QColor(150, 160, 175), 2));
    // Five text lines, at 16, 21, 26, 31 and 36; only the first is short.
    for (int y = 16; y <= 36; y += 5)
        p.drawLine(QPointF(14, y), QPointF(y < 20 ? 26 : 34, y));

    // The cross, with a white rim so it stands off the page.
    const QPointF c(33, 35);
    // Both white strokes must come before the red ones, or white would cut through the red where
    // they cross. Widths 9 and 5 leave a rim of 2 units on each side.
    for (const auto &[colour, width] : {std::pair{QColor(Qt::white), 9.0}, std::pair{QColor(205, 30, 30), 5.0}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-8, -8), c + QPointF(8, 8));
        p.drawLine(c + QPointF(-8, 8), c + QPointF(8, -8));
    }
    p.end();
    return pm;
}

QPixmap installing(int size, qreal ratio)
{
    QPainter p;
    QPixmap pm = canvas(size, ratio, p);

    const QColor edge(150, 100, 20);
    QPainterPath back;
    back.moveTo(4, 16);
    back.lineTo(17, 16);
    back.lineTo(21, 20);
    back.lineTo(44, 20);
    back.lineTo(44, 43);
    back.lineTo(4, 43);
    back.closeSubpath();
    p.setPen(QPen(edge, 1.5));
    p.setBrush(QColor(222, 166, 52));
    p.drawPath(back);

    // The arrow goes in between the back and the front of the folder.
    QPainterPath arrow;
    // The tip reaches down to 29 while the front starts at 25, so the front drawn later hides the
    // tip and the arrow seems to go into the folder.
    arrow.moveTo(20, 2);
    arrow.lineTo(28, 2);
    arrow.lineTo(28, 16);
    arrow.lineTo(35, 16);
    arrow.lineTo(24, 29);
    arrow.lineTo(13, 16);
    arrow.lineTo(20, 16);
    arrow.closeSubpath();
    QLinearGradient green(QPointF(13, 0), QPointF(35, 0));
    green.setColorAt(0, QColor(60, 185, 60));
    green.setColorAt(1, QColor(25, 130, 35));
    p.setPen(QPen(QColor(20, 95, 25), 1.5));
    p.setBrush(green);
    p.drawPath(arrow);

    QPainterPath front;
    // The front shares its bottom edge with the back but leans right towards the top, which makes
    // the folder look open.
    front.moveTo(8, 25);
    front.lineTo(47, 25);
    front.lineTo(43, 43);
    front.lineTo(4, 43);
    front.closeSubpath();
    QLinearGradient yellow(QPointF(0, 25), QPointF(0, 43));
    yellow.setColorAt(0, QColor(255, 218, 110));
    yellow.setColorAt(1, QColor(240, 180, 60));
    p.setPen(QPen(edge, 1.5));
    p.setBrush(yellow);
    p.drawPath(front);
    // The painter is declared before the pixmap and so outlives it; painting has to end here,
    // ahead of the return.
    p.end();
    return pm;
}

}
