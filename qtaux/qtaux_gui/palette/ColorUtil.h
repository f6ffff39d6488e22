#pragma once

// Colour arithmetic of the kit. Invalid colours pass through as each function states. Any thread.

#include <QColor>
#include <QList>

class ColorUtil
{
public:
    ColorUtil() = delete;

    // Source-over composition in list order, in floating point; invalid for an empty list.
    static QColor composite(const QList<QColor>& colors);
    // Integer mean of the 8-bit red, green and blue channels, opaque; invalid for an empty list.
    static QColor average(const QList<QColor>& colors);
    static QColor inverted(const QColor& c);
    // The grey level (mean of the channels) is above 128.
    static bool isLight(const QColor& c);
    static QColor disabledColor(const QColor& c, bool dark);
    // (R + G + B) / 3 of the 8-bit channels.
    static int grayLevel(const QColor& c);
};
