/*
 * Paints the picture from shapes on a fixed grid of 100 by 90 units, which a single scale maps to
 * the requested size. Later shapes cover earlier ones, so the blocks must stay in order from cover
 * to pencil. The pencil comes last also because it moves the coordinate system.
 */
#include "notebookpicture.h"

#include <QPainter>
#include <QPainterPath>

QPixmap notebookPicture(const QSize &size)
{
    QPixmap picture(size);
    // A new pixmap's contents are undefined, so the area around the cover must be cleared first.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately: 200 by 90 doubles widths only.
    painter.scale(size.width() / 100.0, size.height() / 90.0);

    // Two pages, each slightly curved at its outer edge, on a blue cover.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 70, 140));
    painter.drawRoundedRect(QRectF(2, 12, 96, 70), 4, 4);
    painter.setPen(QPen(QColor(150, 150, 160), 0.8));
    painter.setBrush(QColor(252, 252, 245));
    for (const bool left : {true, false}) {
        QPainterPath page;
        const double inner = 50, outer = left ? 6 : 94;
        page.moveTo(inner, 18);
        // The control point lies midway across, at x = 28 for the left page and 72 for the right.
        page.quadTo((inner + outer) / 2, 12, outer, 16);
        page.lineTo(outer, 76);
        page.quadTo((inner + outer) / 2, 72, inner, 78);
        page.closeSubpath();
        painter.drawPath(page);
    }

    // Ruled lines and a red margin on each page.
    painter.setPen(QPen(QColor(120, 160, 210), 0.6));
    for (int y = 26; y < 72; y += 6) {
        painter.drawLine(QPointF(10, y), QPointF(46, y + 1));
        painter.drawLine(QPointF(54, y + 1), QPointF(90, y));
    }
    painter.setPen(QPen(QColor(220, 80, 80), 0.6));
    painter.drawLine(QPointF(84, 19), QPointF(84, 74));

    // The spine's rings.
    painter.setPen(QPen(QColor(90, 90, 100), 1.2));
    painter.setBrush(Qt::NoBrush);
    for (int y = 22; y < 76; y += 8)
        painter.drawEllipse(QPointF(50, y), 2.5, 2);

    // A pencil lying across the right page.
    painter.translate(70, 50);
    // Turns about (70, 50), lifting the tip from (22, 0) to about (88, 37).
    painter.rotate(-35);
    painter.setPen(QPen(QColor(60, 40, 20), 0.5));
    painter.setBrush(QColor(240, 190, 40));
    painter.drawRect(QRectF(-22, -2.5, 36, 5));
    painter.setBrush(QColor(235, 200, 160));
    painter.drawPolygon(QPolygonF({QPointF(14, -2.5), QPointF(22, 0), QPointF(14, 2.5)}));
    painter.setBrush(QColor(230, 120, 140));
    painter.drawRect(QRectF(-26, -2.5, 4, 5));
    return picture;
}
