/*
 * Supplies the colours, font and measures that MButton asks for when it sizes and paints itself.
 * The styles store nothing per button: colours are computed from the button passed in and the
 * palette found for it, and the measures are constants. MButtonStyleLight overrides part of
 * MButtonStyleBase, and InfoButtonStyle part of that in turn. Calls among the methods are virtual,
 * so an override also affects inherited results.
 */
#include <qtaux_gui/buttons/MButtonStyleBase.h>

#include <qtaux_gui/palette/ColorUtil.h>
#include <qtaux_gui/palette/MPalette.h>

#include <QAbstractButton>

namespace
{
bool isHovered(const QAbstractButton* button)
{
    return button->testAttribute(Qt::WA_UnderMouse);
}
}

MButtonStyleBase* MButtonStyleBase::instance()
{
    static MButtonStyleBase style;
    return &style;
}

QColor MButtonStyleBase::iconColor(const QAbstractButton*) const
{
    return {};
}

bool MButtonStyleBase::isVertical() const
{
    return false;
}

QFont MButtonStyleBase::font(const QAbstractButton* button) const
{
    return button->font();
}

QColor MButtonStyleBase::textColor(const QAbstractButton* button) const
{
    const MPalette* palette = MPalette::of(button);
    if (!button->isEnabled())
        return palette->text(5);
    if (isHovered(button))
        return palette->text(0);
    return palette->text(1);
}

QColor MButtonStyleBase::frameColor(const QAbstractButton* button) const
{
    QColor color = textColor(button);
    // Halves the opacity while enabled, 255 becoming 127; a disabled frame keeps the full text
    // colour.
    if (button->isEnabled())
        color.setAlpha(color.alpha() / 2);
    return color;
}

QColor MButtonStyleBase::backgroundColor(const QAbstractButton* button) const
{
    const MPalette* palette = MPalette::of(button);
    const int d = palette->isDark() ? 1 : 0;
    if (!button->isEnabled())
        return palette->background(1 + d);
    const QColor overlay = d ? QColor(255, 255, 255, 16) : QColor(0, 0, 0, 16);
    // Checked, hovered and pressed add one overlay each, so a checked button pressed under the
    // mouse gets three. A dark palette starts from background 3 instead of 2 and lightens with
    // white where a light one darkens with black.
    QList<QColor> layers{palette->background(2 + d)};
    if (button->isChecked())
        layers << overlay;
    if (isHovered(button))
        layers << overlay;
    if (button->isDown())
        layers << overlay;
    return ColorUtil::composite(layers);
}

QSize MButtonStyleBase::iconSize() const
{
    return QSize(16, 16);
}

QSize MButtonStyleBase::minimumSize() const
{
    return QSize(48, 28);
}

QMargins MButtonStyleBase::contentMargins() const
{
    return QMargins(14, 2, 14, 2);
}

double MButtonStyleBase::frameWidth() const
{
    return 2.0 / 3.0;
}

double MButtonStyleBase::radius() const
{
    return 6;
}

MButtonStyleLight* MButtonStyleLight::instance()
{
    static MButtonStyleLight style;
    return &style;
}

QColor MButtonStyleLight::textColor(const QAbstractButton* button) const
{
    const MPalette* palette = MPalette::of(button);
    if (!button->isEnabled())
        return palette->text(5);
    if (button->isChecked())
        return QColor(Qt::white);
    if (isHovered(button))
        return palette->text(0);
    return palette->text(1);
}

QColor MButtonStyleLight::backgroundColor(const QAbstractButton* button) const
{
    const MPalette* palette = MPalette::of(button);
    // Pressed wins over checked. The accent of a checked button stays when it is disabled, as the
    // test below does not ask for enabled.
    if (button->isEnabled() && button->isDown())
        return palette->text(5);
    if (button->isChecked())
        return isHovered(button) ? palette->accent().lighter(110) : palette->accent();
    return QColor(0, 0, 0, 0);
}

QSize MButtonStyleLight::minimumSize() const
{
    return iconSize();
}

QMargins MButtonStyleLight::contentMargins() const
{
    return QMargins(4, 4, 4, 4);
}

double MButtonStyleLight::frameWidth() const
{
    // Zero also makes MButton show the pointing hand under the mouse and leave out the focus
    // frame.
    return 0;
}

InfoButtonStyle* InfoButtonStyle::instance()
{
    static InfoButtonStyle style;
    return &style;
}

QMargins InfoButtonStyle::contentMargins() const
{
    return QMargins(2, 2, 2, 2);
}

double InfoButtonStyle::radius() const
{
    // More than the face needs: at 96 DPI a 16 pixel icon with margins of 2 gives a 20 pixel face,
    // and MButton limits the radius to half of that, 10, which makes a circle.
    return iconSize().width();
}

#include "moc_MButtonStyleBase.cpp"
