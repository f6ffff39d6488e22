#pragma once

// The input of every switch drawing. GUI thread.

#include <qtaux_gui/palette/MPalette.h>

#include <QImage>
#include <QSize>

namespace mcheck_box_impl
{
struct FigureState
{
    QSize size{16, 16};
    double devicePixelRatio = 1.0;
    MPalette* palette = MPalette::defaultPalette();
    bool isEnabled = true;
    bool isChecked = false;
    // The toggle switch's knob, 0 (off) .. 1 (on).
    double position = 0.0;
};

// Drawn in a 16 x 16 design box (32 x 16 for the toggle switch) scaled to the logical size, into
// images of round(size x ratio) pixels carrying the ratio.
QImage drawCheckBox(const FigureState& s);
QImage drawRadioButton(const FigureState& s);
QImage drawRotarySwitch(const FigureState& s);
QImage drawToggleSwitch(const FigureState& s);
QImage drawUpDownSwitch(const FigureState& s);

// Each channel a + trunc((b - a) x t).
QColor interpolateColor(const QColor& a, const QColor& b, double t);
}
