/*
 * Reports a null window and otherwise changes nothing, whatever dark says.
 */
#include <qtaux_gui/misc/WindowFrameTheme.h>

#include <QDebug>

void setWindowFrameTheme(QWindow* window, bool dark)
{
    Q_UNUSED(dark);
    if (!window) {
        qCritical() << "window argument in NULL";
        return;
    }
}
