/*
 * m_windows holds the tied windows, master included, in order of activation with the latest at the
 * end. Showing the master replays that list on a later turn of the event loop. While m_showPending
 * is set, the shows and activations caused by the replay neither start another one nor reorder the
 * list.
 */
#include <qtaux_gui/window_prefs/WindowShowHideRepeater.h>

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

WindowShowHideRepeater* WindowShowHideRepeater::of(QWidget* masterWindow)
{
    // Direct children only, so a repeater belonging to a nested window is not taken for this
    // one's.
    if (auto* r = masterWindow->findChild<WindowShowHideRepeater*>(QString(), Qt::FindDirectChildrenOnly))
        return r;
    return new WindowShowHideRepeater(masterWindow);
}

WindowShowHideRepeater::WindowShowHideRepeater(QWidget* masterWindow) : QObject(masterWindow), m_masterWindow(masterWindow)
{
    m_windows.append(masterWindow);
    masterWindow->installEventFilter(this);
}

void WindowShowHideRepeater::addSlaveWindow(QWidget* window)
{
    if (m_windows.contains(window)) {
        qCritical() << "This slaveWindow already added";
        return;
    }
    m_windows.append(window);
    window->installEventFilter(this);
    // When destroyed() arrives the widget part is already gone, so the pointer is only compared,
    // not used.
    connect(window, &QObject::destroyed, this, [this, window] { m_windows.removeAll(window); });
}

bool WindowShowHideRepeater::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (!m_showPending && m_windows.contains(w)) {
            // Moves the window to the end: activating A turns [M, A, B] into [M, B, A].
            m_windows.removeAll(w);
            m_windows.append(w);
        }
        break;
    case QEvent::Show:
        if (w == m_masterWindow && !m_showPending) {
            m_showPending = true;
            // Deferred so that the master's own show event is finished before other windows are
            // shown and activated.
            QTimer::singleShot(0, this, [this] {
                // A window may go while the others are shown.
                QList<QPointer<QWidget>> windows;
                for (QWidget* window : m_windows)
                    windows.append(window);
                for (const QPointer<QWidget>& window : windows) {
                    if (!window)
                        continue;
                    window->show();
                    window->raise();
                    window->activateWindow();
                }
                m_showPending = false;
            });
        }
        break;
    case QEvent::Hide:
        if (w == m_masterWindow && !m_masterWindow->isMinimized()) {
            for (QWidget* window : m_windows) {
                // The master is skipped because it is the one already being hidden.
                if (window != m_masterWindow)
                    window->hide();
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_WindowShowHideRepeater.cpp"
