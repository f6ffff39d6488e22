/*
 * Both constructors end in apply(), which copies the attached MPalette into the widget's Qt
 * palette, themes the native frame and repaints the descendants; the palette's changed signal runs
 * it again. The event filter themes the frame on show as well, since the window handle may not
 * exist yet at construction.
 */
#include <qtaux_gui/widgets/MPaletteWatcher.h>

#include <qtaux_gui/misc/WindowFrameTheme.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/palette/MPalettePointer.h>

#include <QEvent>
#include <QWidget>
#include <QWindow>

MPaletteWatcher::MPaletteWatcher(QWidget* widget) : MPaletteWatcher(MPalette::of(widget), widget)
{
}

MPaletteWatcher::MPaletteWatcher(MPalette* palette, QWidget* widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
    // Attached before apply() runs, because apply() looks the palette up again through the widget.
    new MPalettePointer(palette, widget);
    connect(palette, &MPalette::changed, this, &MPaletteWatcher::apply);
    apply();
}

void MPaletteWatcher::apply()
{
    const MPalette* palette = MPalette::of(m_widget);
    m_widget->setPalette(palette->qpalette());
    if (QWindow* window = m_widget->windowHandle())
        setWindowFrameTheme(window, palette->isDark());
    for (QWidget* child : m_widget->findChildren<QWidget*>())
        child->update();
}

bool MPaletteWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::Show) {
        if (QWindow* window = m_widget->windowHandle())
            setWindowFrameTheme(window, MPalette::of(m_widget)->isDark());
    }
    return false;
}
