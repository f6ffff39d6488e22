/*
 * Checks SVG bytes when an icon is made and keeps only the bytes, not the parsed document. Each
 * rendering parses them again and draws at the requested pixel size, so results stay sharp but
 * repeated calls repeat the work.
 */
#include <qtaux_gui/icons/SvgIcon.h>

#include <qtaux_core/misc/FileUtil.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/icons/SvgIconEngine.h>

#include <QDebug>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

SvgIcon SvgIcon::fromData(const QByteArray& data)
{
    // This renderer only tests the data and is then dropped.
    QSvgRenderer renderer(data);
    if (!renderer.isValid()) {
        qCritical() << "Invaid svg data";
        return {};
    }
    SvgIcon icon;
    icon.m_data = data;
    return icon;
}

SvgIcon SvgIcon::fromFile(const QString& fileName)
{
    QByteArray data;
    if (!FileUtil::readAll(fileName, &data)) {
        qCritical() << "Cannot read svg file:" << fileName;
        return {};
    }
    return fromData(data);
}

bool SvgIcon::load(const QString& fileName)
{
    SvgIcon icon = fromFile(fileName);
    // On failure the icon keeps its previous content.
    if (icon.isNull())
        return false;
    *this = icon;
    return true;
}

QImage SvgIcon::render(const QSize& pixelSize, Qt::AspectRatioMode mode) const
{
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QSvgRenderer renderer(m_data);
    if (!renderer.isValid()) {
        // A null icon also ends here, since empty data is not a valid document.
        qCritical() << "Cannot render svg. Blank QImage will be returned.";
        return image;
    }
    renderer.setAspectRatioMode(mode);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage SvgIcon::toImage(const QSize& size, Qt::AspectRatioMode mode) const
{
    return render(size, mode);
}

QImage SvgIcon::toImage(const QSizeF& size, const DpiScaler& scaler, Qt::AspectRatioMode mode) const
{
    // 16 x 16 at 144 DPI is 24 x 24 logical, and with ratio 2 it is rendered at 48 x 48 pixels.
    const QSizeF logical = scaler.scaledSizeF(size);
    const QSize pixels(int(std::lround(logical.width() * scaler.devicePixelRatio())),
                       int(std::lround(logical.height() * scaler.devicePixelRatio())));
    QImage image = render(pixels, mode);
    // Set after rendering, so that render works in plain pixels.
    image.setDevicePixelRatio(scaler.devicePixelRatio());
    return image;
}

QIcon SvgIcon::toIcon(const QObject* paletteSource) const
{
    if (isNull())
        return QIcon();
    // QIcon takes ownership of the engine. The cast only fits the engine's parameter type.
    return QIcon(new SvgIconEngine(*this, const_cast<QObject*>(paletteSource)));
}
