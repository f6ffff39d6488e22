#pragma once

// Recolours one colour or every pixel of an image: tint, then hue shift, then lightness, then
// saturation, in integer arithmetic on straight (not premultiplied) 8-bit channels. Out-of-range
// numbers are kept as given and clamped when applied. A plain value; any thread.

#include <QColor>
#include <QImage>

class ColorFilter
{
public:
    ColorFilter(int hueShift, int saturation, int lightness, const QColor& tint);

    QColor applied(const QColor& c) const;
    void apply(QColor* c) const;
    // A copy in Format_ARGB32 with the source's device pixel ratio.
    QImage applied(const QImage& image) const;
    void apply(QImage* image) const;

    // The same pixels as applied(), always through the per-pixel path; the tint-only filter takes
    // a shortcut in applied() and this is what it is checked and measured against.
    QImage appliedPerPixel(const QImage& image) const;

    int hueShift;
    int saturation;
    int lightness;
    QColor tint;

private:
    QRgb filtered(QRgb pixel) const;
    bool isTintOnly() const;
};
