/*
 * Derives a fixed table of colours from one base colour and builds the Qt palette out of it.
 * setBaseColor() works in order: backgrounds and texts, the remaining colours, the dark flag, the
 * QPalette, then the signal; later steps read slots filled by earlier ones. Widgets reach a
 * palette through of(), which searches up the object tree. The accessors index the table directly,
 * so slot numbers here and in the header must agree.
 */
#include <qtaux_gui/palette/MPalette.h>

#include <qtaux_gui/palette/ColorFilter.h>
#include <qtaux_gui/palette/ColorUtil.h>
#include <qtaux_gui/palette/MPalettePointer.h>

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace
{
QColor black(int alpha)
{
    return QColor(0, 0, 0, alpha);
}

QColor white(int alpha)
{
    return QColor(255, 255, 255, alpha);
}
}

MPalette::MPalette(QObject* parent) : QObject(parent), m_qpalette(QPalette())
{
    // Fills the table at once, so a palette has its colours before anyone can ask.
    setBaseColor(QColor(0x80, 0x80, 0x80));
}

const QColor& MPalette::background(int level) const
{
    // Slot 0 is the base, 1 to 10 the backgrounds, 11 to 16 the texts.
    return m_colors[1 + std::clamp(level, 0, 9)];
}

const QColor& MPalette::text(int contrastLevel) const
{
    if (contrastLevel < 0 || contrastLevel > 5) {
        qCritical() << "Wrong contrastLevel arg, out of range.";
        contrastLevel = contrastLevel < 0 ? 0 : 5;
    }
    return m_colors[11 + contrastLevel];
}

void MPalette::setBaseColor(const QColor& base)
{
    m_colors[BaseSlot] = base;
    for (int level = 0; level <= 9; ++level) {
        // White at falling alpha over the base: alpha is 255 at level 0 and 177 at level 9, so
        // base 128 ends at 216.
        const int alpha = int(std::lround(std::pow(0.96, level) * 255));
        m_colors[1 + level] = ColorUtil::composite({base, white(alpha)});
    }
    double v = 255.0;
    // v stays unrounded between steps so that errors do not add up: the alphas are 255, 170, 113,
    // 76, 50 and 34.
    for (int level = 0; level <= 5; ++level) {
        m_colors[11 + level] = black(int(std::lround(v)));
        v = v * 2 / 3;
    }
    const QColor accentColor(0x41, 0x9F, 0xD9);
    m_colors[17] = accentColor;
    m_colors[18] = accentColor.darker(180);
    m_colors[19] = black(32);
    m_colors[20] = black(21);
    m_colors[21] = QColor(0x16, 0x8A, 0xCD);
    m_colors[22] = QColor(0x67, 0x16, 0xCD);
    QColor translucent = accentColor;
    translucent.setAlpha(76);
    m_colors[23] = translucent;
    // Slot 7 is background level 6, so this must follow the loop that fills the backgrounds.
    m_colors[24] = ColorFilter(0, -40, 0, QColor()).applied(m_colors[7]);
    m_colors[25] = black(128);
    const QRgb named[] = {0x007AFF, 0x34C759, 0x5856D6, 0xFF9500, 0xFF2D55, 0xAF52DE, 0xFF3B30, 0x5AC8FA,
                          0xFFCC00, 0xFF00FF, 0x8E8E93, 0xAEAEB2, 0xC7C7CC, 0xD1D1D6, 0xE5E5EA, 0xF2F2F7};
    // fromRgb ignores the missing alpha byte and yields opaque colours.
    for (int i = 0; i < 16; ++i)
        m_colors[26 + i] = QColor::fromRgb(named[i]);

    int greySum = 0;
    for (int level = 0; level <= 9; ++level)
        greySum += ColorUtil::grayLevel(background(level));
    // 1280 is ten levels times 128, so the palette is dark when the mean grey is below 128.
    m_isDark = greySum < 1280;

    const bool dark = m_isDark;
    QPalette p;
    const QColor disabledText(0x80, 0x80, 0x80);
    // setBrush without a group sets all groups, so the Disabled and Inactive overrides must come
    // after it.
    p.setBrush(QPalette::Window, background(3));
    p.setBrush(QPalette::WindowText, text(0));
    p.setBrush(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setBrush(QPalette::Base, dark ? background(2) : background(0));
    p.setBrush(QPalette::Disabled, QPalette::Base, background(3));
    p.setBrush(QPalette::Text, text(0));
    p.setBrush(QPalette::Disabled, QPalette::Text, disabledText);
    p.setBrush(QPalette::Button, background(1));
    p.setBrush(QPalette::ButtonText, text(0));
    p.setBrush(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setBrush(QPalette::Highlight, accent());
    p.setBrush(QPalette::Disabled, QPalette::Highlight, dark ? background(6) : background(4));
    p.setBrush(QPalette::Inactive, QPalette::Highlight, accent());
    p.setBrush(QPalette::HighlightedText, white(255));
    p.setBrush(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText, white(255));
    p.setBrush(QPalette::Link, link());
    p.setBrush(QPalette::LinkVisited, linkVisited());
    p.setBrush(QPalette::PlaceholderText, dark ? white(128) : black(128));
    p.setBrush(QPalette::ToolTipBase, dark ? background(3) : QColor(0xFF, 0xFF, 0xE0));
    p.setBrush(QPalette::ToolTipText, dark ? text(1) : ColorUtil::average({text(0), text(1)}));
    p.setBrush(QPalette::Light, background(0));
    p.setBrush(QPalette::Midlight, ColorUtil::average({background(0), background(1)}));
    p.setBrush(QPalette::Mid, ColorUtil::average({background(1), background(9)}));
    p.setBrush(QPalette::Dark, background(9));
    p.setBrush(QPalette::Shadow, dark ? white(255) : black(255));
    p.setBrush(QPalette::BrightText, ColorUtil::inverted(text(0)));
    p.setBrush(QPalette::AlternateBase, ColorUtil::average({background(0), background(1)}));
    m_qpalette = p;

    emit changed();
}

QColor MPalette::stateColor(const QColor& color, bool enabled, bool hovered, bool pressed) const
{
    if (!enabled)
        return ColorFilter(0, -100, 0, QColor()).applied(color);
    // Dark faces are lightened and light ones darkened. Hover and press stack: grey 100 becomes
    // about 119 when hovered and 136 when pressed too.
    const QColor overlay = ColorUtil::grayLevel(color) < 128 ? white(32) : black(16);
    QList<QColor> layers{color};
    if (hovered)
        layers << overlay;
    if (pressed)
        layers << overlay;
    return ColorUtil::composite(layers);
}

MPalette* MPalette::defaultPalette()
{
    static MPalette palette(nullptr);
    return &palette;
}

MPalette* MPalette::of(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent()) {
        for (QObject* child : o->children()) {
            auto* pointer = qobject_cast<MPalettePointer*>(child);
            // The name must match as well as the type, so renaming a pointer object hides it from
            // the search. The first match among siblings wins.
            if (pointer && pointer->objectName() == QLatin1String("MPalettePointer"))
                return pointer->palette();
        }
    }
    return defaultPalette();
}

#include "moc_MPalette.cpp"
