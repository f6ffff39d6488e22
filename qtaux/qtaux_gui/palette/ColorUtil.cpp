/*
 * Blends, averages and greys colours without keeping any state; the grey functions are built on
 * ColorFilter and so share its rounding.
 */
#include <qtaux_gui/palette/ColorUtil.h>

#include <qtaux_gui/palette/ColorFilter.h>

QColor ColorUtil::composite(const QList<QColor>& colors)
{
    if (colors.isEmpty())
        return {};
    float r = colors[0].redF();
    float g = colors[0].greenF();
    float b = colors[0].blueF();
    float h = colors[0].alphaF();
    for (qsizetype i = 1; i < colors.size(); ++i) {
        const QColor& c = colors[i];
        const float f = c.alphaF();
        if (f == 0)
            continue;
        if (f == 1) {
            r = c.redF();
            g = c.greenF();
            b = c.blueF();
            h = 1;
            continue;
        }
        // f is the new layer's alpha and d the combined one; dividing by d turns the weighted sum
        // back into a straight colour. White at 0.5 over opaque black gives 0.5 with d 1.
        const float d = (1 - f) * h + f;
        if (d == 0) {
            r = g = b = 0;
        } else {
            r = (r * h * (1 - f) + c.redF() * f) / d;
            g = (g * h * (1 - f) + c.greenF() * f) / d;
            b = (b * h * (1 - f) + c.blueF() * f) / d;
        }
        h = d;
    }
    // A single colour is returned as it came, so an invalid one stays invalid.
    if (colors.size() == 1)
        return colors[0];
    return QColor::fromRgbF(r, g, b, h);
}

QColor ColorUtil::average(const QList<QColor>& colors)
{
    if (colors.isEmpty())
        return {};
    int r = 0, g = 0, b = 0;
    for (const QColor& c : colors) {
        r += c.red();
        g += c.green();
        b += c.blue();
    }
    const int n = int(colors.size());
    return QColor(r / n, g / n, b / n);
}

QColor ColorUtil::inverted(const QColor& c)
{
    if (!c.isValid())
        return c;
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue(), c.alpha());
}

int ColorUtil::grayLevel(const QColor& c)
{
    // Full desaturation makes the channels equal, so red stands for all three.
    return ColorFilter(0, -100, 0, QColor()).applied(c).red();
}

bool ColorUtil::isLight(const QColor& c)
{
    return grayLevel(c) > 128;
}

QColor ColorUtil::disabledColor(const QColor& c, bool dark)
{
    // The first pass shifts the lightness strongly and the second moves it back a little: grey 100
    // goes to 193 and then 155 on light, to 40 and then 83 on dark.
    const QColor grey = ColorFilter(0, -100, dark ? -60 : 60, QColor()).applied(c);
    return ColorFilter(0, 0, dark ? 20 : -20, QColor()).applied(grey);
}
