#pragma once

// Scales the kit's 96-DPI design sizes to a device. Rounded results round half away from zero;
// scaled, scaledSize and scaledMargins follow the vertical DPI, scaledF and unscaled the horizontal
// one. A cheap value built anew where it is needed. Any thread.

#include <QMargins>
#include <QSize>
#include <QSizeF>

class QPaintDevice;

class DpiScaler
{
public:
    DpiScaler() = default;
    explicit DpiScaler(const QPaintDevice* device);
    DpiScaler(int dpiX, int dpiY, double devicePixelRatio);

    int scaled(int v) const;
    double scaledF(double v) const;
    QSize scaledSize(const QSize& s) const;
    QSize scaledSize(int w, int h) const;
    QSize scaledSize(int side) const;
    QSizeF scaledSizeF(const QSizeF& s) const;
    QMargins scaledMargins(const QMargins& m) const;
    QMargins scaledMargins(int all) const;
    QMargins scaledMargins(int horizontal, int vertical) const;
    int unscaled(int v) const;
    double devicePixelRatio() const { return m_devicePixelRatio; }

    bool operator==(const DpiScaler& other) const = default;

private:
    int m_dpiX = 96;
    int m_dpiY = 96;
    double m_devicePixelRatio = 1.0;
};
