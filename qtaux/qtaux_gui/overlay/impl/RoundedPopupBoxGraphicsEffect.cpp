/*
 * Chooses the border colour from the widget's current palette at each call, so the next paint
 * follows a palette change.
 */
#include <qtaux_gui/overlay/impl/RoundedPopupBoxGraphicsEffect.h>

#include <qtaux_gui/palette/MPalette.h>

#include <QWidget>

namespace popup_box_impl
{
QColor RoundedPopupBoxGraphicsEffect::borderColor() const
{
    return MPalette::of(widget())->isDark() ? QColor(255, 255, 255, 96) : QColor(0, 0, 0, 128);
}
}
