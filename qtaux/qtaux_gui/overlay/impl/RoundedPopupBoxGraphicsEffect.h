#pragma once
// The popup section's corners: radius 6 and a 1.5-device-pixel border, light on dark palettes and
// dark on light ones. GUI thread.
#include <qtaux_gui/overlay/RoundedBoxGraphicsEffect.h>

namespace popup_box_impl
{
class RoundedPopupBoxGraphicsEffect : public RoundedBoxGraphicsEffect
{
public:
    using RoundedBoxGraphicsEffect::RoundedBoxGraphicsEffect;

    double radius() const override { return 6.0; }
    QColor borderColor() const override;
    double borderWidth() const override { return 1.5; }
};
}
