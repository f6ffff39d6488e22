#pragma once

// The kit's colour model: 42 colours derived from one base colour, whether the result is dark, and
// the Qt palette made from them. Widgets ask MPalette::of(widget) instead of holding one. GUI thread.
// setBaseColor replaces everything before it emits changed(), so receivers see a whole palette.

#include <QColor>
#include <QObject>
#include <QPalette>

#include <array>

class MPalette : public QObject
{
    Q_OBJECT

public:
    explicit MPalette(QObject* parent);

    void setBaseColor(const QColor& base);

    const QColor& baseColor() const { return m_colors[BaseSlot]; }
    // level 0..9, from white towards the base colour.
    const QColor& background(int level) const;
    // contrastLevel 0 (opaque black) .. 5 (faintest); out of range is logged and clamped.
    const QColor& text(int contrastLevel) const;
    const QColor& accent() const { return m_colors[17]; }
    const QColor& accentDark() const { return m_colors[18]; }
    const QColor& separator() const { return m_colors[19]; }
    const QColor& divider() const { return m_colors[20]; }
    const QColor& link() const { return m_colors[21]; }
    const QColor& linkVisited() const { return m_colors[22]; }
    const QColor& accentTranslucent() const { return m_colors[23]; }
    const QColor& border() const { return m_colors[24]; }
    const QColor& halfBlack() const { return m_colors[25]; }
    const QColor& blue() const { return m_colors[26]; }
    const QColor& green() const { return m_colors[27]; }
    const QColor& indigo() const { return m_colors[28]; }
    const QColor& orange() const { return m_colors[29]; }
    const QColor& pink() const { return m_colors[30]; }
    const QColor& purple() const { return m_colors[31]; }
    const QColor& red() const { return m_colors[32]; }
    const QColor& teal() const { return m_colors[33]; }
    const QColor& yellow() const { return m_colors[34]; }
    const QColor& magenta() const { return m_colors[35]; }
    const QColor& gray1() const { return m_colors[36]; }
    const QColor& gray2() const { return m_colors[37]; }
    const QColor& gray3() const { return m_colors[38]; }
    const QColor& gray4() const { return m_colors[39]; }
    const QColor& gray5() const { return m_colors[40]; }
    const QColor& gray6() const { return m_colors[41]; }

    bool isDark() const { return m_isDark; }
    const QPalette& qpalette() const { return m_qpalette; }

    // The face of a control in a state; reads nothing of the palette.
    QColor stateColor(const QColor& color, bool enabled, bool hovered, bool pressed) const;

    // Created on first use, without parent, and kept to process exit.
    static MPalette* defaultPalette();
    // The palette of the nearest MPalettePointer among the direct children of the object or of one
    // of its ancestors; the default palette when there is none or the object is null.
    static MPalette* of(const QObject* object);

signals:
    void changed();

private:
    static constexpr int BaseSlot = 0;
    static constexpr int SlotCount = 42;

    std::array<QColor, SlotCount> m_colors;
    bool m_isDark = false;
    QPalette m_qpalette;
};
