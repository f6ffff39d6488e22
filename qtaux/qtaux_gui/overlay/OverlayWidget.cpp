/*
 * Covers its parent with a dimming layer and places one hosted widget on it. A parent resize comes
 * through the event filter, resizes the overlay and so leads to relayout(). The lifetimes are tied
 * both ways: the hosted widget is a child and dies with the overlay, and its own destruction
 * schedules the overlay's. Clicks outside and Escape end both through deleteLater().
 */
#include <qtaux_gui/overlay/OverlayWidget.h>

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/misc/WidgetUtil.h>
#include <qtaux_gui/widgets/MouseClickWatcher.h>

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

OverlayWidget::OverlayWidget(QWidget* parent) : QWidget(parent), m_margin(DpiScaler(this).scaled(20))
{
    setObjectName("OverlayWidget");
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // Each resize restarts the timer, so one more layout pass runs 10 ms after the last of a
    // series.
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, &OverlayWidget::relayout);
    m_relayoutTimer = timer;
    if (parent)
        parent->installEventFilter(this);
    auto* watcher = new MouseClickWatcher(this);
    connect(watcher, &MouseClickWatcher::leftButtonClicked, this, &OverlayWidget::onClicked);
    resizeToParent();
    show();
}

void OverlayWidget::setHostedWidget(QWidget* widget, QPoint position)
{
    if (m_hostedWidget) {
        // Must precede the delete, or the old widget's destroyed signal would schedule this
        // overlay for deletion while the new widget moves in.
        disconnect(m_hostedDestroyedConnection);
        delete m_hostedWidget.data();
    }
    m_hostedWidget = widget;
    m_position = position;
    if (!widget)
        return;
    widget->setParent(this);
    // Closing the hosted widget deletes it, and the connection below then removes the overlay too.
    widget->setAttribute(Qt::WA_DeleteOnClose);
    setFocusProxy(widget);
    m_hostedDestroyedConnection = connect(widget, &QObject::destroyed, this, &QObject::deleteLater);
    widget->setGeometry(hostedWidgetGeometry());
    widget->show();
}

void OverlayWidget::setMaximized(bool maximized)
{
    if (m_maximized == maximized)
        return;
    m_maximized = maximized;
    relayout();
}

void OverlayWidget::setCloseButtonVisible(bool visible)
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->inherits("OverlayWidgetCloseButton"))
            w->setVisible(visible);
    }
}

QRect OverlayWidget::hostedWidgetGeometry()
{
    if (!m_hostedWidget)
        return QRect();
    const int W = width();
    const int H = height();
    const int M = m_margin;
    // A narrow overlay maximizes the widget by itself: with a minimum hint of 300 and a margin of
    // 20, any width below 340 does so.
    const bool maximized = m_maximized || W < m_hostedWidget->minimumSizeHint().width() + 2 * M;
    // Asking for the geometry also updates this state; the signal goes out only when it flips.
    if (maximized != m_hostedWidgetCurrentlyMaximized) {
        m_hostedWidgetCurrentlyMaximized = maximized;
        emit hostedWidgetCurrentlyMaximizedChanged(maximized);
    }
    if (maximized)
        return QRect(0, 0, W, H);
    const int w = std::min(m_hostedWidget->sizeHint().width(), std::max(0, W - 2 * M));
    // The height depends on the width already cut to fit, so w must be settled first.
    int h = m_hostedWidget->hasHeightForWidth() ? m_hostedWidget->heightForWidth(w) : m_hostedWidget->sizeHint().height();
    h = std::min(h, std::max(0, H - 2 * M));
    int x;
    int y;
    // The point (0, 0) stands for "centred": 300 wide in 800 gives x = 250.
    if (m_position == QPoint(0, 0)) {
        x = (W - w) / 2;
        y = (H - h) / 2;
    } else {
        // Pushed in from the left or top margin first, then back from the far one: x = 700 with a
        // width of 300 in 800 and margin 20 ends at 480.
        x = std::max(m_position.x(), M);
        if (x + w > W - M)
            x = W - M - w;
        y = std::max(m_position.y(), M);
        if (y + h > H - M)
            y = H - M - h;
    }
    return QRect(x, y, w, h);
}

void OverlayWidget::relayout()
{
    if (m_hostedWidget)
        m_hostedWidget->setGeometry(hostedWidgetGeometry());
}

void OverlayWidget::onClicked(QPoint position)
{
    if (!m_closeOnClickOutside)
        return;
    // With no hosted widget, a click anywhere on the overlay closes it.
    if (rect().contains(position) && (!m_hostedWidget || !m_hostedWidget->geometry().contains(position)))
        deleteLater();
}

bool OverlayWidget::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Remembered so that a release whose press went to another widget does not close the
        // overlay.
        if (key == Qt::Key_Escape || key == Qt::Key_Back)
            m_escapePressed = true;
        // All key presses that reach the overlay end here, so they do not travel on to the window
        // underneath.
        return true;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Escape || k->key() == Qt::Key_Back) && m_escapePressed) {
            m_escapePressed = false;
            // A held key repeats press/release pairs; only the real release closes.
            if (!k->isAutoRepeat() && m_closeOnEscape)
                deleteLater();
        }
        return true;
    }
    case QEvent::Show:
        if (m_hostedWidget)
            m_hostedWidget->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        break;
    // Posted when the hosted widget's size hint changes; no layout manages it, so the overlay
    // places it again itself.
    case QEvent::LayoutRequest:
        relayout();
        return true;
    default:
        break;
    }
    return QWidget::event(e);
}

bool OverlayWidget::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        resizeToParent();
    return QWidget::eventFilter(watched, e);
}

void OverlayWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 128));
}

void OverlayWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    relayout();
    if (m_relayoutTimer)
        m_relayoutTimer->start();
}

bool OverlayWidget::focusNextPrevChild(bool next)
{
    QWidget* root = this;
    if (m_hostedWidget) {
        root = m_hostedWidget;
        // Tab stays within the first descendant of class ToolWidget if there is one, otherwise
        // within the whole hosted widget.
        for (QWidget* w : m_hostedWidget->findChildren<QWidget*>()) {
            if (w->inherits("ToolWidget")) {
                root = w;
                break;
            }
        }
    }
    // The walk starts from the scrolled content, leaving the scroll area's own parts out.
    if (auto* area = qobject_cast<QScrollArea*>(root); area && area->widget())
        root = area->widget();
    if (QWidget* w = WidgetUtil::nextFocusWidget(root, nullptr, next, true))
        w->setFocus(Qt::TabFocusReason);
    // Answers true even if nothing took the focus, so Tab never moves on to widgets behind the
    // overlay.
    return true;
}

void OverlayWidget::resizeToParent()
{
    QWidget* parent = parentWidget();
    if (!parent) {
        qCritical() << "parentWidget == nullptr";
        return;
    }
    // Child coordinates start at the parent's corner, so this covers the parent wherever it
    // stands.
    setGeometry(0, 0, parent->width(), parent->height());
}

#include "moc_OverlayWidget.cpp"
