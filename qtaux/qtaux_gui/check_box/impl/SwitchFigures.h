/*
 * Declares a widget base that holds the checked flag and handles sizing and painting, and
 * subclasses that supply the image. Painting calls renderImage, which takes a snapshot from
 * figureState and gives it to the matching draw function. Only the toggle switch adds state of its
 * own, an animation that supplies the knob position.
 */
#pragma once

// The figures that draw a check box's state; only the drawing differs between them. Each repaints
// when the palette found for it at construction changes. GUI thread.

#include <qtaux_gui/check_box/impl/FigureState.h>

#include <QEasingCurve>
#include <QWidget>

class QVariantAnimation;

namespace mcheck_box_impl
{
class AbstractSwitchFigure : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractSwitchFigure(QWidget* parent);

    bool isChecked() const { return m_isChecked; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The size is logical; the image has that size times the device pixel ratio in pixels and
    // carries the ratio.
    virtual QImage renderImage(const QSize& size) = 0;

public slots:
    // Asking for the state already held does nothing: no hook call and no repaint.
    void setChecked(bool isChecked, bool isAnimationEnabled);
    void setChecked(bool isChecked);

protected:
    // Called only on a real change, when isChecked() already gives the new state. The base version
    // does nothing.
    virtual void onCheckedChanged(bool isAnimationEnabled);
    void paintEvent(QPaintEvent* e) override;
    // Leaves position at its default of 0; a figure that uses it must fill it in, as
    // ToggleSwitchFigure does.
    FigureState figureState(const QSize& size) const;
    int side() const;

private:
    bool m_isChecked = false;
};

class CheckBoxFigure : public AbstractSwitchFigure
{
public:
    using AbstractSwitchFigure::AbstractSwitchFigure;
    QImage renderImage(const QSize& size) override { return drawCheckBox(figureState(size)); }
};

class RadioButtonFigure : public AbstractSwitchFigure
{
public:
    using AbstractSwitchFigure::AbstractSwitchFigure;
    QImage renderImage(const QSize& size) override { return drawRadioButton(figureState(size)); }
};

class RotarySwitchFigure : public AbstractSwitchFigure
{
public:
    using AbstractSwitchFigure::AbstractSwitchFigure;
    QImage renderImage(const QSize& size) override { return drawRotarySwitch(figureState(size)); }
};

class UpDownSwitchFigure : public AbstractSwitchFigure
{
public:
    using AbstractSwitchFigure::AbstractSwitchFigure;
    QImage renderImage(const QSize& size) override { return drawUpDownSwitch(figureState(size)); }
};

// Slides its knob over 100 ms on animated changes and jumps on the others.
class ToggleSwitchFigure : public AbstractSwitchFigure
{
    Q_OBJECT

public:
    explicit ToggleSwitchFigure(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    QImage renderImage(const QSize& size) override;
    // The figure stays the owner; callers must not delete the animation.
    QVariantAnimation* animation() const { return m_animation; }

public slots:
    void setSwitchAnimationDuration(int msecs);
    void setAnimationEasingCurve(QEasingCurve easingCurve);

protected:
    void onCheckedChanged(bool isAnimationEnabled) override;

private:
    // A child of this widget, so Qt deletes it together with the figure.
    QVariantAnimation* m_animation;
};
}
