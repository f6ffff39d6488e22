/*
 * Works out font sizes and family lists for text and emoji. Size steps are found by trying
 * half-point sizes until the measured pixels change, since neighbouring sizes often render alike.
 * Pixel-sized fonts have to pass through convertToPoints before they can be stepped, as largerFont
 * does with the system font.
 */
#include <qtaux_gui/fonts/FontUtil.h>

#include <qtaux_gui/fonts/CustomFontsLoader.h>

#include <QDebug>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace
{
// The resolution a font's metrics are made for without a device: the primary screen's.
double fontResolution(const QFont& font)
{
    return QFontMetricsF(font).fontDpi();
}

int effectiveResolution(const QPaintDevice* device)
{
    // A device at 96 DPI with pixel ratio 1.5 counts as 144.
    if (device)
        return int(device->logicalDpiX() * device->devicePixelRatioF());
    // Without a GUI application or a screen there is nothing to ask, so 96 is assumed.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::primaryScreen())
        return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return int(screen->logicalDotsPerInch() * screen->devicePixelRatio());
}

int measure(const QFont& font, int resolution, const QPaintDevice* device)
{
    const QFontMetrics metrics = device ? QFontMetrics(font, device) : QFontMetrics(font);
    // From 144 up the full height is compared, below that the x-height; stepFontSize fixes the
    // resolution once so that its measurements stay comparable.
    return resolution >= 144 ? metrics.height() : metrics.xHeight();
}
}

QString FontUtil::emojiFamily()
{
    return QStringLiteral("Noto Color Emoji");
}

const QFont& FontUtil::defaultFont()
{
    static const QFont font = [] {
        // The fonts are registered before the font naming the emoji family is built.
        CustomFontsLoader::loadCustomFontsFromDisk();
        QFont f(QStringList{emojiFamily()});
        f.setPointSizeF(14.0);
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }();
    return font;
}

QFont FontUtil::emojiFont(const QFont& textFont)
{
    QFont font = defaultFont();
    const double s = pointSizeF(textFont);
    // Without a usable text size the kit font's 14 points stay.
    if (s <= 0)
        return font.resolve(textFont);
    font.setPointSizeF(s);
    const QFontMetricsF metrics(font);
    const QRect bounds = QFontMetrics(font).boundingRect(QString::fromUtf8("\xF0\x9F\x98\x8A"));
    const double h = bounds.bottom() - bounds.top() + 1;
    const double d = h * 72.0 / metrics.fontDpi();
    // Corrects for how large the emoji really comes out. With text at 10 points and an emoji 16
    // pixels high at 96 DPI, d is 12 and the size becomes 13.6 - 2 = 11.6.
    const double size = 1.36 * s - (d - s);
    if (size > 0)
        font.setPointSizeF(size);
    // Family and size set here win; resolve takes from textFont only attributes not set on this
    // font.
    return font.resolve(textFont);
}

double FontUtil::pointSizeF(const QFont& font)
{
    if (!qFuzzyCompare(font.pointSizeF(), -1.0))
        return font.pointSizeF();
    if (font.pointSize() != -1)
        return font.pointSize();
    // 16 pixels at 96 DPI are 12 points.
    if (font.pixelSize() != -1)
        return font.pixelSize() * 72.0 / fontResolution(font);
    return -1;
}

void FontUtil::convertToPoints(QFont* font)
{
    if (font->pixelSize() == -1)
        return;
    const int points = int(font->pixelSize() * 72.0 / fontResolution(*font));
    font->setPointSize(std::max(points, 1));
    // One step up and one back settle on the largest half-point size that measures the same. If 11
    // and 11.5 match and 12 differs, 11 goes to 12 and then to 11.5.
    stepFontSize(+1, font, nullptr);
    stepFontSize(-1, font, nullptr);
}

QFont FontUtil::largerFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    convertToPoints(&font);
    stepFontSize(+1, &font, nullptr);
    return font;
}

void FontUtil::stepFontSize(int steps, QFont* font, const QPaintDevice* device)
{
    if (font->pointSize() == -1) {
        qCritical() << "The font size must be set in points.";
        return;
    }
    if (steps == 0)
        return;
    const int resolution = effectiveResolution(device);
    double size = font->pointSizeF();
    const double delta = steps > 0 ? 0.5 : -0.5;
    int changes = 0;
    int last = measure(*font, resolution, device);
    // The first pass measures the starting size again and so counts no change. With heights 17,
    // 17, 18, 18, 19, two steps up stop at the first 19. A jump of several pixels counts as one
    // change.
    while (last > 0) {
        font->setPointSizeF(size);
        const int m = measure(*font, resolution, device);
        if (m != last && ++changes >= std::abs(steps))
            return;
        last = m;
        // QFont refuses sizes of zero and below, so the measure would never change again.
        if (size + delta <= 0)
            return;
        size += delta;
    }
}

QFont FontUtil::withFallbackFamilies(const QFont& font, const QFont& fallback)
{
    // QFont tries a list's families in turn and asks the system's substitutions only when none
    // exists, so an alias such as "Sans Serif" before the emoji family would leave the whole text
    // to the emoji font. Each own family is therefore replaced by the real family it stands for.
    QStringList families;
    for (const QString& family : font.families().isEmpty() ? QStringList{font.family()} : font.families()) {
        // The copy keeps weight and style, so the family is looked up for the font as it will be
        // used.
        QFont alone = font;
        alone.setFamilies({family});
        families += QFontInfo(alone).family();
    }
    families.removeDuplicates();
    // The fallback's names are appended as given, without being resolved.
    families += fallback.families().isEmpty() ? QStringList{fallback.family()} : fallback.families();
    QFont result = font;
    result.setFamilies(families);
    return result;
}
