#pragma once
// Keeps one top-level window's geometry and state in its UiPrefsSettings group: restored on the
// first show, saved 500 ms after the last move or resize and at once on hide, close and state
// change. Nothing is saved before the first load. A child of the window; GUI thread.
#include <qtaux_gui/window_prefs/UiPrefsSettings.h>
#include <QObject>
#include <QSize>

class QTimer;
class QWidget;

class WidgetUiPrefsKeeper : public QObject
{
    Q_OBJECT
public:
    WidgetUiPrefsKeeper(const QString& profile, const QString& key, QSize defaultSize, QSize minimumSize, QWidget* window);
    WidgetUiPrefsKeeper(const QString& profile, const QString& key, QWidget* window);

signals:
    void uiPrefsEvent(UiPrefsEvent event);

public slots:
    void saveStateAndGeometry();
    void loadStateAndGeometry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_profile;
    QString m_key;
    QSize m_defaultSize;
    QSize m_minimumSize;
    QWidget* m_window;
    QTimer* m_saveTimer;
    bool m_loaded = false;
    bool m_shown = false;
};
