/*
 * Draws the rubber band as a style focus frame, with the palette's WindowText and the painter's
 * pen both red and the pen 5 pixels wide.
 */
#include "app/shell/CustomRubberBand.h"

#include <QPainter>
#include <QPalette>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

CustomRubberBand::CustomRubberBand(Shape shape, QWidget *parent) : QRubberBand(shape, parent)
{
    QPalette red = palette();
    red.setBrush(QPalette::WindowText, QBrush(Qt::red));
    setPalette(red);
}

CustomRubberBand::~CustomRubberBand() = default;

void CustomRubberBand::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    painter.setPen(QPen(Qt::red, 5, Qt::SolidLine));
    painter.drawControl(QStyle::CE_FocusFrame, option);
}
