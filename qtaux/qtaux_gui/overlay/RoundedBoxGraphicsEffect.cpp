#include <qtaux_gui/overlay/RoundedBoxGraphicsEffect.h>

#include <qdrawutil.h>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

RoundedBoxGraphicsEffect::RoundedBoxGraphicsEffect(QWidget* widget) : QGraphicsEffect(widget), m_widget(widget), m_dpiScaler(widget)
{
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
    m_widget->render(painter, region.boundingRect().topLeft(), region, QWidget::DrawChildren | QWidget::IgnoreMask);
}

void RoundedBoxGraphicsEffect::draw(QPainter* painter)
{
    const DpiScaler scaler(m_widget);
    if (!(scaler == m_dpiScaler)) {
        m_dpiScaler = scaler;
        m_image = QImage();
        m_maskPixmap = QPixmap();
    }
    const double R = m_dpiScaler.scaledF(radius());
    const double r = m_dpiScaler.devicePixelRatio();
    const int w = m_widget->width();
    const int h = m_widget->height();
    const QSize imageSize(int(std::ceil(w * r)), int(std::ceil(h * r)));
    if (m_image.size() != imageSize)
        m_image = QImage(imageSize, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(r);

    if (m_maskPixmap.isNull()) {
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
        const double inset = borderWidth() / r / 2;
        mp.drawRoundedRect(QRectF(0, 0, S, S).adjusted(inset, inset, -inset, -inset), R, R);
    }

    QRegion region(0, 0, w, h);
    for (QWidget* a = m_widget->parentWidget(); a; a = a->parentWidget()) {
        region &= QRegion(QRect(m_widget->mapFrom(a, QPoint(0, 0)), a->size()));
        if (a->isWindow())
            break;
    }

    {
        QPainter ip(&m_image);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.setClipRegion(region);
        ip.setCompositionMode(QPainter::CompositionMode_Source);
        const QColor background = backgroundColor().isValid() ? backgroundColor() : QColor(Qt::transparent);
        for (const QRect& rect : region)
            ip.fillRect(rect, background);
        ip.setCompositionMode(QPainter::CompositionMode_SourceOver);
        renderSource(&ip, region);

        const int c = int(std::ceil(R)) + 1;
        const int cs = int(std::lround(c * r));
        ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        qDrawBorderPixmap(&ip, QRect(0, 0, w, h), QMargins(c, c, c, c), m_maskPixmap, m_maskPixmap.rect(), QMargins(cs, cs, cs, cs),
                          QTileRules(Qt::RepeatTile, Qt::RepeatTile));
        ip.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (std::abs(borderWidth()) > 1e-12) {
            const double penWidth = borderWidth() / r;
            const QColor color = borderColor();
            if (color.isValid())
                ip.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            else
                ip.setPen(Qt::NoPen);
            ip.setBrush(Qt::NoBrush);
            const double half = penWidth / 2;
            ip.drawRoundedRect(QRectF(0, 0, w, h).adjusted(half, half, -half, -half), R, R);
        }
    }

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRect& rect : region)
        painter->drawImage(QRectF(rect), m_image, QRectF(rect.x() * r, rect.y() * r, rect.width() * r, rect.height() * r));
    painter->restore();
}
