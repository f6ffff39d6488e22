/*
 * Redirects a widget's painting through an image: draw() clears the visible part, has
 * renderSource() paint the widget into it, cuts the corners with a mask, lays the border over them
 * and copies the result to the real painter. The image, mask and border stroke live across calls,
 * so each draw must overwrite what the last one left. Geometry is in logical pixels, and the pixel
 * ratio converts it for the images.
 */
#include <qtaux_gui/overlay/RoundedBoxGraphicsEffect.h>

#include <qdrawutil.h>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace
{
// A one-rectangle region clips as a rectangle, which the raster engine handles much faster.
void setClip(QPainter* painter, const QRegion& region)
{
    if (region.rectCount() <= 1)
        painter->setClipRect(region.boundingRect());
    else
        painter->setClipRegion(region);
}
}

RoundedBoxGraphicsEffect::RoundedBoxGraphicsEffect(QWidget* widget) : QGraphicsEffect(widget), m_widget(widget), m_dpiScaler(widget)
{
    // The widget takes ownership, so the effect must be created with new and is deleted along with
    // the widget.
    widget->setGraphicsEffect(this);
}

double RoundedBoxGraphicsEffect::radius() const
{
    return 10.0;
}

QColor RoundedBoxGraphicsEffect::borderColor() const
{
    return QColor();
}

double RoundedBoxGraphicsEffect::borderWidth() const
{
    return 0.0;
}

QColor RoundedBoxGraphicsEffect::backgroundColor() const
{
    return QColor(0, 0, 0, 0);
}

void RoundedBoxGraphicsEffect::renderSource(QPainter* painter, const QRegion& region)
{
    // render() puts the region's top-left corner at the given offset, so passing that same corner
    // keeps the pixels at their widget positions.
    m_widget->render(painter, region.boundingRect().topLeft(), region, QWidget::DrawChildren | QWidget::IgnoreMask);
}

void RoundedBoxGraphicsEffect::draw(QPainter* painter)
{
    const DpiScaler scaler(m_widget);
    if (!(scaler == m_dpiScaler)) {
        m_dpiScaler = scaler;
        m_image = QImage();
        m_maskPixmap = QPixmap();
        m_borderImage = QImage();
    }
    const double R = m_dpiScaler.scaledF(radius());
    const double r = m_dpiScaler.devicePixelRatio();
    const int w = m_widget->width();
    const int h = m_widget->height();
    // Rounded up so that a fractional ratio keeps the last partial pixel: width 101 at ratio 1.25
    // gives 127.
    const QSize imageSize(int(std::ceil(w * r)), int(std::ceil(h * r)));
    if (m_image.size() != imageSize)
        m_image = QImage(imageSize, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(r);

    if (m_maskPixmap.isNull()) {
        // A square big enough for four corners and a flat middle to tile: R 10 at ratio 1.5 gives
        // S 84 and 126 device pixels.
        const double S = 2 * R + 64;
        const int side = int(std::ceil(S * r));
        m_maskPixmap = QPixmap(side, side);
        m_maskPixmap.fill(Qt::transparent);
        m_maskPixmap.setDevicePixelRatio(r);
        QPainter mp(&m_maskPixmap);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.setCompositionMode(QPainter::CompositionMode_Source);
        mp.setPen(Qt::NoPen);
        mp.setBrush(Qt::black);
        // Half the border width in logical pixels puts the mask edge under the middle of the
        // stroke: 1.5 at ratio 2 gives 0.375.
        const double inset = borderWidth() / r / 2;
        mp.drawRoundedRect(QRectF(0, 0, S, S).adjusted(inset, inset, -inset, -inset), R, R);
    }

    QRegion region(0, 0, w, h);
    // Ancestors up to the window clip the widget, so parts scrolled out of view are not rendered.
    for (QWidget* a = m_widget->parentWidget(); a; a = a->parentWidget()) {
        region &= QRegion(QRect(m_widget->mapFrom(a, QPoint(0, 0)), a->size()));
        if (a->isWindow())
            break;
    }

    {
        QPainter ip(&m_image);
        ip.setRenderHint(QPainter::Antialiasing);
        setClip(&ip, region);
        // Source mode replaces the old pixels, even with transparent ones; blending would leave
        // the previous frame showing.
        ip.setCompositionMode(QPainter::CompositionMode_Source);
        const QColor background = backgroundColor().isValid() ? backgroundColor() : QColor(Qt::transparent);
        for (const QRect& rect : region)
            ip.fillRect(rect, background);
        ip.setCompositionMode(QPainter::CompositionMode_SourceOver);
        renderSource(&ip, region);

        // R 10 gives c 11, so a 100 by 50 widget keeps a 78 by 28 centre untouched. When the
        // widget is no wider than 2c the centre is empty and all of it is masked.
        const int c = int(std::ceil(R)) + 1;
        const int cs = int(std::lround(c * r));
        // The mask's centre is opaque and leaves pixels as they are: only the ring is masked.
        const QRegion ring = region & (QRegion(0, 0, w, h) - QRegion(c, c, w - 2 * c, h - 2 * c));
        setClip(&ip, ring);
        ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        qDrawBorderPixmap(&ip, QRect(0, 0, w, h), QMargins(c, c, c, c), m_maskPixmap, m_maskPixmap.rect(), QMargins(cs, cs, cs, cs),
                          QTileRules(Qt::RepeatTile, Qt::RepeatTile));
        ip.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (std::abs(borderWidth()) > 1e-12 && borderColor().isValid()) {
            // Stroking with a translucent pen costs more than the rest of the drawing together,
            // so the stroke is drawn once per size, colour and scaler and composed from there.
            const QColor color = borderColor();
            if (m_borderImage.size() != imageSize || m_borderColor != color || m_borderWidth != borderWidth()) {
                m_borderColor = color;
                m_borderWidth = borderWidth();
                m_borderImage = QImage(imageSize, QImage::Format_ARGB32_Premultiplied);
                m_borderImage.fill(Qt::transparent);
                m_borderImage.setDevicePixelRatio(r);
                QPainter bp(&m_borderImage);
                bp.setRenderHint(QPainter::Antialiasing);
                const double penWidth = m_borderWidth / r;
                bp.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                bp.setBrush(Qt::NoBrush);
                const double half = penWidth / 2;
                bp.drawRoundedRect(QRectF(0, 0, w, h).adjusted(half, half, -half, -half), R, R);
            }
            setClip(&ip, region);
            ip.drawImage(QPointF(0, 0), m_borderImage);
        }
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The target is in logical pixels, the source in device pixels: at ratio 2, (10, 20, 30, 40)
    // reads from (20, 40, 60, 80). Only the region is copied, since the rest of the image was not
    // written.
    for (const QRect& rect : region)
        painter->drawImage(QRectF(rect), m_image, QRectF(rect.x() * r, rect.y() * r, rect.width() * r, rect.height() * r));
    painter->restore();
}
