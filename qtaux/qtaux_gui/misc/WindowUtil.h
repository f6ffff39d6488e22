#pragma once

// Showing, toggling and measuring top-level windows. GUI thread.

#include <QMargins>

class QObject;
class QWidget;

class WindowUtil
{
public:
    WindowUtil() = delete;

    static void showAndActivate(QWidget* window);
    // Hides a visible, not minimized window; otherwise shows and activates it.
    static void toggleVisibility(QWidget* window);
    // The window of the nearest widget among the object and its ancestors; null when none.
    static QWidget* windowOf(QObject* object);
    // Zero for a widget that is not a window.
    static QMargins frameMargins(const QWidget* window);
};
