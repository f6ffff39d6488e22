/*
 * An event filter on one widget turns input into hover and button flags; when a flag changes, the
 * highlight colour is recomputed before the signal goes out, so a slot already sees the new
 * colour. Mouse and touch take separate paths: real mouse events drive press and release, while
 * touch arrives as tap and tap-and-hold gestures, which the widget must have grabbed. Hover,
 * press, release and gesture events handled here are consumed, so the widget's own handlers do not
 * get them.
 */
#include <qtaux_gui/widgets/MouseClickWatcher.h>

#include <qtaux_gui/palette/ColorUtil.h>
#include <qtaux_gui/palette/MPalette.h>

#include <QCoreApplication>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

MouseClickWatcher::MouseClickWatcher(QWidget* widget) : QObject(widget), m_widget(widget)
{
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

MouseClickWatcher::~MouseClickWatcher()
{
    m_widget->setAttribute(Qt::WA_Hover, false);
    m_widget->removeEventFilter(this);
}

// Hover and presses are tracked and the colour is kept current even while the highlight is off;
// the flag only governs painting and the repaints that a colour change asks for.
void MouseClickWatcher::setHighlightEnabled(bool enabled)
{
    if (enabled == m_isHighlightEnabled)
        return;
    m_isHighlightEnabled = enabled;
    m_widget->update();
}

void MouseClickWatcher::setUnderMouse(bool underMouse)
{
    if (underMouse == m_isUnderMouse)
        return;
    m_isUnderMouse = underMouse;
    updateHighlight();
    emit underMouseChanged(underMouse);
}

// Stacks one faint overlay for hover and one for a left press, each with alpha 16 of 255 (about 6
// %), white on a dark palette and black on a light one. The list starts with a clear layer, so it
// is never empty, and that layer is all a disabled widget gets. The right button adds nothing.
void MouseClickWatcher::updateHighlight()
{
    QList<QColor> layers{QColor(0, 0, 0, 0)};
    if (m_widget->isEnabled()) {
        const QColor overlay = MPalette::of(m_widget)->isDark() ? QColor(255, 255, 255, 16) : QColor(0, 0, 0, 16);
        if (m_isUnderMouse)
            layers << overlay;
        if (m_isLeftButtonPressed)
            layers << overlay;
    }
    const QColor color = ColorUtil::composite(layers);
    if (color != m_highlightColor) {
        m_highlightColor = color;
        if (m_isHighlightEnabled)
            m_widget->update();
    }
}

bool MouseClickWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::HoverEnter:
        setUnderMouse(true);
        return true;
    case QEvent::HoverLeave:
        setUnderMouse(false);
        return true;
    case QEvent::HoverMove:
        // Tested against the rectangle, so a move reported outside the widget counts as leaving
        // it.
        setUnderMouse(m_widget->rect().contains(static_cast<QHoverEvent*>(event)->position().toPoint()));
        return true;
    case QEvent::EnabledChange:
        // Enabling or disabling changes the colour without touching the flags. The event then goes
        // on to the widget.
        updateHighlight();
        break;
    default:
        break;
    }
    // A disabled widget keeps its hover state through the cases above, but its clicks, gestures
    // and highlight painting stop here.
    if (!m_widget->isEnabled())
        return false;

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Mouse events synthesised from touch pass through unhandled: the gesture case below
        // reports taps, and handling both would click twice for one touch.
        if (e->source() != Qt::MouseEventNotSynthesized)
            return false;
        if (e->button() == Qt::LeftButton && !m_isLeftButtonPressed) {
            m_isLeftButtonPressed = true;
            updateHighlight();
            emit leftButtonPressedChanged(true);
        } else if (e->button() == Qt::RightButton && !m_isRightButtonPressed) {
            m_isRightButtonPressed = true;
            updateHighlight();
            emit rightButtonPressedChanged(true);
        } else {
            updateHighlight();
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->source() != Qt::MouseEventNotSynthesized)
            return false;
        const QPoint pos = e->position().toPoint();
        // A click needs a press seen earlier and a release inside. On a widget 100 pixels wide, a
        // release at x = 99 clicks; at x = 100 it only clears the pressed state. The state signal
        // goes out before the click.
        const bool inside = m_widget->rect().contains(pos);
        if (e->button() == Qt::LeftButton && m_isLeftButtonPressed) {
            m_isLeftButtonPressed = false;
            updateHighlight();
            emit leftButtonPressedChanged(false);
            if (inside)
                emit leftButtonClicked(pos);
        } else if (e->button() == Qt::RightButton && m_isRightButtonPressed) {
            m_isRightButtonPressed = false;
            updateHighlight();
            emit rightButtonPressedChanged(false);
            if (inside)
                emit rightButtonClicked(pos);
        }
        return true;
    }
    case QEvent::Paint:
        // The filter runs before the widget's own paintEvent, so the fill lies beneath what the
        // widget then draws. The inner block ends this painter first, since a widget can have only
        // one active painter at a time.
        if (m_isHighlightEnabled) {
            QPainter painter(m_widget);
            painter.fillRect(m_widget->rect(), m_highlightColor);
        }
        return false;
    case QEvent::Gesture: {
        auto* e = static_cast<QGestureEvent*>(event);
        if (auto* hold = static_cast<QTapAndHoldGesture*>(e->gesture(Qt::TapAndHoldGesture))) {
            if (hold->state() == Qt::GestureStarted) {
                // A hold acts as a right click. The flag keeps the tap that may finish afterwards
                // from sending a left click too, and the context menu event is posted, so it is
                // delivered after this handler has returned.
                m_isTapAndHoldSeen = true;
                const QPoint pos = m_widget->mapFromGlobal(hold->position().toPoint());
                emit rightButtonClicked(pos);
                QCoreApplication::postEvent(m_widget, new QContextMenuEvent(QContextMenuEvent::Mouse, pos,
                                                                            m_widget->mapToGlobal(pos)));
            }
        }
        if (auto* tap = static_cast<QTapGesture*>(e->gesture(Qt::TapGesture))) {
            const QPoint pos = m_widget->mapFromGlobal(tap->position().toPoint());
            // A tap mirrors a left press: start presses, finish releases and clicks, cancel
            // releases without a click. Each start clears the hold flag left by an earlier touch.
            if (tap->state() == Qt::GestureStarted) {
                m_isTapAndHoldSeen = false;
                m_isLeftButtonPressed = true;
                updateHighlight();
                emit leftButtonPressedChanged(true);
            } else if (tap->state() == Qt::GestureFinished) {
                m_isLeftButtonPressed = false;
                updateHighlight();
                emit leftButtonPressedChanged(false);
                if (!m_isTapAndHoldSeen)
                    emit leftButtonClicked(pos);
            } else if (tap->state() == Qt::GestureCanceled) {
                m_isLeftButtonPressed = false;
                updateHighlight();
                emit leftButtonPressedChanged(false);
            }
        }
        return true;
    }
    default:
        return false;
    }
}

#include "moc_MouseClickWatcher.cpp"
