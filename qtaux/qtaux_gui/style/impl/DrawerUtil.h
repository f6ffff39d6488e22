#pragma once
// Terms shared by the drawers. GUI thread.
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/palette/MPalette.h>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace mstyle_impl
{
inline DpiScaler scalerOf(const QWidget* widget)
{
    return widget ? DpiScaler(widget) : DpiScaler();
}

inline QPalette::ColorGroup enabledGroup(const QStyleOption* option)
{
    return (option->state & QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
}

inline double deviceRatio(const QPainter* painter)
{
    return painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
}

// The painter's viewport is given in device pixels on images and pixmaps; PaintUtil draws along it.
inline void setViewportTo(QPainter* painter, const QRect& rect)
{
    const double r = deviceRatio(painter);
    const int type = painter->device() ? painter->device()->devType() : 0;
    if (type == QInternal::Image || type == QInternal::Pixmap)
        painter->setViewport(QRect(QPoint(int(rect.x() * r), int(rect.y() * r)), QSize(int(rect.width() * r), int(rect.height() * r))));
    else
        painter->setViewport(rect);
    painter->setWindow(QRect(QPoint(0, 0), rect.size()));
}

// The style's check mark at the rectangle's size, tinted.
QImage checkMarkImage(const QSize& size, double ratio, const QColor& color);

void fillTriangle(QPainter* painter, const QPointF& a, const QPointF& b, const QPointF& c, const QColor& color);
}
