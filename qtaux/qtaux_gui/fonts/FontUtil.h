#pragma once

// The kit font (the emoji family added to text fonts), emoji fonts matched to a text font, the
// application font, and size steps that move in whole rendered pixels. GUI thread.

#include <QFont>

class QPaintDevice;

class FontUtil
{
public:
    FontUtil() = delete;

    // Loads the program's own fonts on the first call; the same font to process exit.
    static const QFont& defaultFont();
    static QFont emojiFont(const QFont& textFont);
    // The system's general font one rendered step larger.
    static QFont largerFont();
    // Only for point-sized fonts; a shrinking step stops at the smallest size QFont accepts.
    static void stepFontSize(int steps, QFont* font, const QPaintDevice* device);
    static void convertToPoints(QFont* font);
    // Also for a pixel-sized font; -1 when the font has neither size.
    static double pointSizeF(const QFont& font);
    // The real families that font's own families stand for (an alias resolved), then fallback's.
    static QFont withFallbackFamilies(const QFont& font, const QFont& fallback);

    // The family the kit adds for emoji.
    static QString emojiFamily();
};
