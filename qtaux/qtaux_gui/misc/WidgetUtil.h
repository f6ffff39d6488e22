#pragma once

// Focus-chain walking and aspect fitting of height-for-width widgets. GUI thread.

#include <QSize>

class QWidget;

class WidgetUtil
{
public:
    WidgetUtil() = delete;

    // The next (or previous) widget inside root that can take focus; with wrap, the walk may
    // start over at root's other end. Null when nothing in root can take focus.
    static QWidget* nextFocusWidget(QWidget* root, QWidget* current, bool next, bool wrap);
    // A size of a height-for-width widget whose width / height approaches ratio; (-1, -1) when the
    // widget has no height for width or answers a height below 1.
    static QSize aspectSize(double ratio, QWidget* target);
};
