/*
 * An event filter on the window decides when to load and save, and the two slots do the work
 * through a UiPrefsSettings built on the stack for each call. The signal passes its address, so
 * directly connected listeners can read or write their own values in the same group.
 */
#include <qtaux_gui/window_prefs/WidgetUiPrefsKeeper.h>

#include <qtaux_gui/icons/DpiScaler.h>

#include <QEvent>
#include <QTimer>
#include <QWidget>

WidgetUiPrefsKeeper::WidgetUiPrefsKeeper(const QString& profile, const QString& key, QSize defaultSize, QSize minimumSize,
                                         QWidget* window)
    : QObject(window),
      m_profile(profile),
      m_key(key),
      m_defaultSize(defaultSize),
      m_minimumSize(minimumSize),
      m_window(window),
      m_saveTimer(new QTimer(this))
{
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(500);
    connect(m_saveTimer, &QTimer::timeout, this, &WidgetUiPrefsKeeper::saveStateAndGeometry);
    window->installEventFilter(this);
}

WidgetUiPrefsKeeper::WidgetUiPrefsKeeper(const QString& profile, const QString& key, QWidget* window)
    : WidgetUiPrefsKeeper(profile, key, QSize(), QSize(), window)
{
}

bool WidgetUiPrefsKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // start() restarts a running timer: moves at 0, 200 and 400 ms give one save, at 900
            // ms.
            m_saveTimer->start();
            break;
        case QEvent::Show:
            if (!m_shown)
                loadStateAndGeometry();
            m_shown = true;
            break;
        case QEvent::Hide:
        case QEvent::Close:
        case QEvent::WindowStateChange:
            saveStateAndGeometry();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WidgetUiPrefsKeeper::loadStateAndGeometry()
{
    const DpiScaler s(m_window);
    // Sizes given by the caller are scaled, the widget's own hints are taken as they are. The
    // lower bound also lifts the invalid hint (-1, -1) of a widget without a layout, so
    // restoreGeometry() gets valid sizes.
    QSize defaultSize = m_defaultSize.isValid() ? s.scaledSize(m_defaultSize) : m_window->sizeHint();
    QSize minimumSize = m_minimumSize.isValid() ? s.scaledSize(m_minimumSize) : m_window->minimumSizeHint();
    const QSize low = s.scaledSize(160, 160);
    const QSize high = s.scaledSize(3200, 2000);
    defaultSize = defaultSize.expandedTo(low).boundedTo(high);
    minimumSize = minimumSize.expandedTo(low).boundedTo(high);
    const UiPrefsSettings settings(m_profile, m_key);
    // Geometry goes before the state, so a window restored as maximised has a normal size to
    // return to. m_loaded is set after both, which keeps the first load's own state change from
    // being saved back.
    settings.restoreGeometry(defaultSize, minimumSize, m_window);
    m_window->setWindowState(Qt::WindowStates(settings.value("windowState", 0).toInt()));
    m_loaded = true;
    emit uiPrefsEvent(UiPrefsEvent{0, &settings});
}

void WidgetUiPrefsKeeper::saveStateAndGeometry()
{
    if (!m_loaded)
        return;
    const UiPrefsSettings settings(m_profile, m_key);
    const Qt::WindowStates state = m_window->windowState();
    settings.setValue("windowState", int(state));
    // The state is stored each time, the geometry only in the normal state, so a maximised or
    // full-screen rectangle does not replace the size to return to.
    if (!(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        settings.saveGeometry(m_window);
    emit uiPrefsEvent(UiPrefsEvent{1, &settings});
}

#include "moc_WidgetUiPrefsKeeper.cpp"
