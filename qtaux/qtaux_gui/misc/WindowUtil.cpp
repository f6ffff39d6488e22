/*
 * Brings windows to the front, toggles them and measures their frames.
 */
#include <qtaux_gui/misc/WindowUtil.h>

#include <QWidget>

void WindowUtil::showAndActivate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    // Clears only the minimized bit, so a maximized window comes back maximized.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
}

void WindowUtil::toggleVisibility(QWidget* window)
{
    if (window->isVisible() && !window->isMinimized())
        window->hide();
    else
        showAndActivate(window);
}

QWidget* WindowUtil::windowOf(QObject* object)
{
    // Starts with the object itself, so a widget yields its own window.
    for (QObject* o = object; o; o = o->parent()) {
        if (o->isWidgetType())
            return static_cast<QWidget*>(o)->window();
    }
    return nullptr;
}

QMargins WindowUtil::frameMargins(const QWidget* window)
{
    if (!window->isWindow())
        return {};
    const QRect g = window->geometry();
    const QRect f = window->frameGeometry();
    // Right and bottom are inclusive in both rectangles, so their differences need no correction.
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}
