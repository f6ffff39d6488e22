/*
 * Multiplies design sizes by the device's DPI over 96, with integer results rounded once per
 * value. The size and margin overloads all come down to scaled, so equal inputs give equal pixels
 * on every side. The device pixel ratio is only carried along and never multiplied in here.
 */
#include <qtaux_gui/icons/DpiScaler.h>

#include <QPaintDevice>

#include <cmath>

// The device must not be null; it is read at once and not kept.
DpiScaler::DpiScaler(const QPaintDevice* device)
    : m_dpiX(device->logicalDpiX()), m_dpiY(device->logicalDpiY()), m_devicePixelRatio(device->devicePixelRatioF())
{
}

DpiScaler::DpiScaler(int dpiX, int dpiY, double devicePixelRatio)
    : m_dpiX(dpiX), m_dpiY(dpiY), m_devicePixelRatio(devicePixelRatio)
{
}

int DpiScaler::scaled(int v) const
{
    // At 120 DPI, 5 gives 6.25 and becomes 6, 10 gives 12.5 and becomes 13.
    return int(std::lround(double(v) * m_dpiY / 96.0));
}

double DpiScaler::scaledF(double v) const
{
    return v * m_dpiX / 96.0;
}

QSize DpiScaler::scaledSize(const QSize& s) const
{
    return QSize(scaled(s.width()), scaled(s.height()));
}

QSize DpiScaler::scaledSize(int w, int h) const
{
    return QSize(scaled(w), scaled(h));
}

QSize DpiScaler::scaledSize(int side) const
{
    return QSize(scaled(side), scaled(side));
}

QSizeF DpiScaler::scaledSizeF(const QSizeF& s) const
{
    return QSizeF(s.width() * m_dpiX / 96.0, s.height() * m_dpiY / 96.0);
}

QMargins DpiScaler::scaledMargins(const QMargins& m) const
{
    return QMargins(scaled(m.left()), scaled(m.top()), scaled(m.right()), scaled(m.bottom()));
}

QMargins DpiScaler::scaledMargins(int all) const
{
    return scaledMargins(QMargins(all, all, all, all));
}

QMargins DpiScaler::scaledMargins(int horizontal, int vertical) const
{
    return scaledMargins(QMargins(horizontal, vertical, horizontal, vertical));
}

int DpiScaler::unscaled(int v) const
{
    // Integer division drops the fraction, so this does not exactly undo scaled: at 120 DPI, 5
    // scales to 6, and 6 comes back as 4.
    return v * 96 / m_dpiX;
}
