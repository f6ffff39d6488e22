/*
 * Keeps the checked state of a figure widget and paints it through the subclass's renderImage at
 * the size the font asks for. A change of state is stored, passed to onCheckedChanged and followed
 * by an update. The toggle switch uses that hook to drive an animation whose current value becomes
 * the knob position.
 */
#include <qtaux_gui/check_box/impl/SwitchFigures.h>

#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace mcheck_box_impl
{
AbstractSwitchFigure::AbstractSwitchFigure(QWidget* parent) : QWidget(parent)
{
    connect(MPalette::of(this), &MPalette::changed, this, qOverload<>(&QWidget::update));
}

int AbstractSwitchFigure::side() const
{
    // Ties the figure to the text height: a font 16 pixels high gives a side of 17.
    return int(std::lround(1.0625 * QFontMetrics(font()).height()));
}

QSize AbstractSwitchFigure::sizeHint() const
{
    return QSize(side(), side());
}

QSize AbstractSwitchFigure::minimumSizeHint() const
{
    return QSize(side(), side());
}

void AbstractSwitchFigure::setChecked(bool isChecked, bool isAnimationEnabled)
{
    if (isChecked == m_isChecked)
        return;
    // Stored before the hook runs, because ToggleSwitchFigure reads isChecked() there to choose
    // its direction.
    m_isChecked = isChecked;
    onCheckedChanged(isAnimationEnabled);
    update();
}

void AbstractSwitchFigure::setChecked(bool isChecked)
{
    setChecked(isChecked, false);
}

void AbstractSwitchFigure::onCheckedChanged(bool)
{
}

FigureState AbstractSwitchFigure::figureState(const QSize& size) const
{
    FigureState s;
    s.size = size;
    s.devicePixelRatio = devicePixelRatioF();
    s.palette = MPalette::of(this);
    s.isEnabled = isEnabled();
    s.isChecked = m_isChecked;
    return s;
}

void AbstractSwitchFigure::paintEvent(QPaintEvent*)
{
    const QSize r = sizeHint();
    int x = 0;
    int y = 0;
    if (r.width() < width())
        x = (width() - r.width()) / 2;
    else if (r.height() < height())
        y = (height() - r.height()) / 2;
    QPainter painter(this);
    // The image has the hinted size, not the widget's; a widget 20 wide with a hint of 16 draws it
    // at x = 2.
    painter.drawImage(QPoint(x, y), renderImage(r));
}

ToggleSwitchFigure::ToggleSwitchFigure(QWidget* parent)
    : AbstractSwitchFigure(parent), m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(100);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    // repaint draws each animation step at once, where update would only queue a paint.
    connect(m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::repaint));
}

QSize ToggleSwitchFigure::sizeHint() const
{
    // Twice as wide as high, matching the 32 x 16 design box, so the drawing is not stretched.
    return QSize(2 * side(), side());
}

QSize ToggleSwitchFigure::minimumSizeHint() const
{
    return sizeHint();
}

QImage ToggleSwitchFigure::renderImage(const QSize& size)
{
    FigureState s = figureState(size);
    s.position = m_animation->currentValue().toDouble();
    return drawToggleSwitch(s);
}

void ToggleSwitchFigure::setSwitchAnimationDuration(int msecs)
{
    m_animation->setDuration(msecs);
}

void ToggleSwitchFigure::setAnimationEasingCurve(QEasingCurve easingCurve)
{
    m_animation->setEasingCurve(easingCurve);
}

void ToggleSwitchFigure::onCheckedChanged(bool isAnimationEnabled)
{
    if (isAnimationEnabled) {
        m_animation->setDirection(isChecked() ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
        // A running animation turns round from where it is when its direction changes. A stopped
        // one must be started, and going backward it begins at the end value.
        if (m_animation->state() != QAbstractAnimation::Running)
            m_animation->start();
    } else {
        // Sets the value without playing: the full duration stands for 1, time 0 for 0.
        m_animation->setCurrentTime(isChecked() ? m_animation->duration() : 0);
    }
}
}

#include "moc_SwitchFigures.cpp"
