/*
 * Draws borders along the viewport's inner edge and renders a line of text into a transparent
 * image. Both work in logical units and use the device pixel ratio to hit whole device pixels.
 */
#include <qtaux_gui/misc/PaintUtil.h>

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

void PaintUtil::drawBorderLines(const QColor& color, int sides, QPainter* painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Turns off the window-to-viewport mapping, so the coordinates taken from the viewport are not
    // mapped a second time.
    painter->setViewTransformEnabled(false);
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const double width = 1.0 / ratio;
    painter->setPen(QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Images and pixmaps report their viewport in device pixels while the painter draws in
    // logical ones; widgets report logical pixels already.
    QRectF v = painter->viewport();
    const int type = painter->device() ? painter->device()->devType() : 0;
    if (type == QInternal::Image || type == QInternal::Pixmap)
        v = QRectF(v.topLeft() / ratio, v.size() / ratio);
    // Lines are centred on their coordinates, so half a width of inset keeps them inside. For 100
    // logical pixels at ratio 2, width is 0.5 and the lines run from 0.25 to 99.75.
    const double h = width / 2;
    const double left = v.left() + h;
    const double top = v.top() + h;
    const double right = left + v.width() - 2 * h;
    const double bottom = top + v.height() - 2 * h;
    if (sides & Top)
        painter->drawLine(QPointF(left, top), QPointF(right, top));
    if (sides & Left)
        painter->drawLine(QPointF(left, top), QPointF(left, bottom));
    if (sides & Right)
        painter->drawLine(QPointF(right, top), QPointF(right, bottom));
    if (sides & Bottom)
        painter->drawLine(QPointF(left, bottom), QPointF(right, bottom));
    painter->restore();
}

void PaintUtil::drawFrame(const QColor& color, QPainter* painter)
{
    drawBorderLines(color, Top | Left | Right | Bottom, painter);
}

QImage PaintUtil::textToImage(const QString& text, const QFont& font, const QColor& color, double devicePixelRatio)
{
    const QFontMetricsF m(font);
    const QRectF b = m.boundingRect(text);
    const double p = devicePixelRatio;
    if (p * b.width() <= 0 || p * b.height() <= 0)
        return QImage();
    // A quarter of an average character is added as slack on the right: 30 logical pixels at ratio
    // 2 with an average of 8 give 60 + 2 = 62.
    QImage image(int(std::lround(p * b.width() + 0.25 * m.averageCharWidth())), int(std::lround(p * b.height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    image.setDevicePixelRatio(p);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    // drawText() takes the baseline, so the descent is kept free below it: 40 pixels at ratio 2
    // are 20 logical, and a descent of 4 puts the baseline at 16.
    painter.drawText(QPointF(0, image.height() / p - m.descent()), text);
    return image;
}
