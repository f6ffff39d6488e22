/*
 * Fills the dirty region with a flat palette colour; the graphics effect installed by the
 * constructor then rounds the corners and adds the border.
 */
#include <qtaux_gui/overlay/PopupBoxSection.h>

#include <qtaux_gui/overlay/impl/RoundedPopupBoxGraphicsEffect.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/widgets/MPaletteWatcher.h>

#include <QPaintEvent>
#include <QPainter>

PopupBoxSection::PopupBoxSection(QWidget* parent) : QWidget(parent)
{
    new MPaletteWatcher(this);
    new popup_box_impl::RoundedPopupBoxGraphicsEffect(this);
}

void PopupBoxSection::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const MPalette* palette = MPalette::of(this);
    // Level 0 is plain white whatever the base colour, so a dark palette takes level 3.
    const QColor color = palette->isDark() ? palette->background(3) : palette->background(0);
    for (const QRect& r : e->region())
        p.fillRect(r, color);
}
