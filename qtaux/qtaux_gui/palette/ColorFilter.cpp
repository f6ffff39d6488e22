/*
 * Pushes pixels through filtered(), which runs its steps in a fixed order, later ones working on
 * the result of earlier ones. Images go pixel by pixel, except that a filter with only a tint uses
 * a 256-entry table indexed by alpha; both ways must give the same pixels.
 */
#include <qtaux_gui/palette/ColorFilter.h>

#include <algorithm>

ColorFilter::ColorFilter(int hueShift, int saturation, int lightness, const QColor& tint)
    : hueShift(hueShift), saturation(saturation), lightness(lightness), tint(tint)
{
}

QRgb ColorFilter::filtered(QRgb pixel) const
{
    int r = qRed(pixel);
    int g = qGreen(pixel);
    int b = qBlue(pixel);
    int a = qAlpha(pixel);

    if (tint.isValid()) {
        const QRgb t = tint.rgba();
        r = qRed(t);
        g = qGreen(t);
        b = qBlue(t);
        // Dividing by 256 loses a little: an opaque pixel under an opaque tint ends at 254.
        a = a * qAlpha(t) / 256;
    }

    // Grey has no hue, and Qt reports it as -1, so grey pixels skip the shift.
    if (std::min({r, g, b}) < std::max({r, g, b})) {
        // The round trip runs even without a shift: it is part of the filter's output.
        QColor c = QColor::fromRgb(r, g, b);
        float h = 0, s = 0, v = 0;
        c.getHsvF(&h, &s, &v);
        // Degrees become a fraction of the circle and wrap: 0.9 shifted by 90 gives 1.15, then
        // 0.15.
        h += float(std::clamp(hueShift, -180, 180)) / 360.0f;
        if (h < 0)
            h += 1;
        else if (h > 1)
            h -= 1;
        c.setHsvF(h, s, v, 1);
        r = c.red();
        g = c.green();
        b = c.blue();
    }

    const int l = std::clamp(lightness, -100, 100);
    // Negative values scale towards black, positive ones towards white: 200 becomes 80 at -60 and
    // 233 at 60.
    if (l < 0) {
        r += r * l / 100;
        g += g * l / 100;
        b += b * l / 100;
    } else if (l > 0) {
        r += (255 - r) * l / 100;
        g += (255 - g) * l / 100;
        b += (255 - b) * l / 100;
    }

    const int s = std::clamp(saturation, -100, 100);
    const int mn = std::min({r, g, b});
    const int mx = std::max({r, g, b});
    if (s < 0) {
        // At -100 each channel lands exactly on the mean: (200, 100, 30) gives 110 three times.
        const int avg = (r + g + b) / 3;
        r += (r - avg) * s / 100;
        g += (g - avg) * s / 100;
        b += (b - avg) * s / 100;
    } else if (s > 0 && mn < mx) {
        // The spread stops where the lowest channel hits 0 or the highest 255: at 100, (200, 100,
        // 50) becomes (250, 100, 0). Two channels sharing an end move half as far, which holds the
        // sum up to rounding: (200, 50, 50) becomes (250, 25, 25).
        const int d = std::min(mn, 255 - mx) * s / 100;
        const int minCount = (r == mn) + (g == mn) + (b == mn);
        const int maxCount = (r == mx) + (g == mx) + (b == mx);
        const int down = minCount == 2 ? d / 2 : d;
        const int up = maxCount == 2 ? d / 2 : d;
        for (int* channel : {&r, &g, &b}) {
            if (*channel == mn)
                *channel -= down;
            if (*channel == mx)
                *channel += up;
        }
    }

    return qRgba(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), std::clamp(a, 0, 255));
}

bool ColorFilter::isTintOnly() const
{
    return tint.isValid() && std::clamp(hueShift, -180, 180) == 0 && std::clamp(saturation, -100, 100) == 0
        && std::clamp(lightness, -100, 100) == 0;
}

QColor ColorFilter::applied(const QColor& c) const
{
    return QColor::fromRgba(filtered(c.rgba()));
}

void ColorFilter::apply(QColor* c) const
{
    *c = applied(*c);
}

QImage ColorFilter::appliedPerPixel(const QImage& image) const
{
    // filtered() needs straight alpha, so premultiplied images are converted first.
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    result.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = filtered(line[x]);
    }
    return result;
}

QImage ColorFilter::applied(const QImage& image) const
{
    if (!isTintOnly())
        return appliedPerPixel(image);

    // Every pixel ends with the tint's colour after the hue round trip, which is therefore the same
    // for all of them; only the alpha differs, and it takes 256 values.
    const QRgb colour = filtered(qRgba(0, 0, 0, 255)) & RGB_MASK;
    const int tintAlpha = qAlpha(tint.rgba());
    QRgb table[256];
    // Must match the alpha formula in filtered(): alpha 255 under tint alpha 128 gives 127 in
    // both.
    for (int a = 0; a < 256; ++a)
        table[a] = colour | (QRgb(a * tintAlpha / 256) << 24);

    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    result.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < result.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = table[qAlpha(line[x])];
    }
    return result;
}

void ColorFilter::apply(QImage* image) const
{
    *image = applied(*image);
}
