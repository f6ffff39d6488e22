#pragma once

// An SVG document held as bytes and rendered on demand at the exact device size. Null when it has
// no bytes; equal when the bytes are equal. Failures are logged (critical) and give null icons or
// transparent images. GUI thread.

#include <QByteArray>
#include <QIcon>
#include <QImage>

class DpiScaler;
class QObject;

class SvgIcon
{
public:
    SvgIcon() = default;

    static SvgIcon fromData(const QByteArray& data);
    // Resource paths (":/...") are files here.
    static SvgIcon fromFile(const QString& fileName);
    bool load(const QString& fileName);

    bool isNull() const { return m_data.isEmpty(); }
    const QByteArray& data() const { return m_data; }
    bool operator==(const SvgIcon& other) const { return m_data == other.m_data; }
    bool operator!=(const SvgIcon& other) const { return !(*this == other); }

    // Format_ARGB32_Premultiplied of that pixel size, transparent where nothing is drawn.
    QImage toImage(const QSize& size, Qt::AspectRatioMode mode) const;
    // A logical size at the scaler's DPI and device pixel ratio, which the image carries.
    QImage toImage(const QSizeF& size, const DpiScaler& scaler, Qt::AspectRatioMode mode) const;
    // Grey artwork drawn through the icon takes the text colours of MPalette::of(paletteSource).
    QIcon toIcon(const QObject* paletteSource) const;

private:
    QImage render(const QSize& pixelSize, Qt::AspectRatioMode mode) const;

    QByteArray m_data;
};
