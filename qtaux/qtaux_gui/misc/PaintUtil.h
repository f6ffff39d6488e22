#pragma once

// Hairline borders of one device pixel and one-line text images. GUI thread.

#include <QImage>

class QColor;
class QFont;
class QPainter;
class QString;

class PaintUtil
{
public:
    PaintUtil() = delete;

    enum Side { Top = 1, Left = 2, Right = 4, Bottom = 8 };

    // sides: an OR of Side; along the painter's viewport.
    static void drawBorderLines(const QColor& color, int sides, QPainter* painter);
    static void drawFrame(const QColor& color, QPainter* painter);
    // Null when the text has no extent.
    static QImage textToImage(const QString& text, const QFont& font, const QColor& color, double devicePixelRatio);
};
