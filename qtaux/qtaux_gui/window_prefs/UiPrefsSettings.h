#pragma once
// Names the settings group of one window's preferences: "profile"/<profile> or "common", then
// "UiPrefs", then the key (left out when empty), in the default per-user QSettings store. Every
// write keeps the settings file readable by its owner only. GUI thread.
#include <QSize>
#include <QString>
#include <QVariant>

class QSettings;
class QWidget;

class UiPrefsSettings
{
public:
    UiPrefsSettings(const QString& profile, const QString& key) : profile(profile), key(key) {}

    QVariant value(const QString& name, const QVariant& defaultValue = QVariant()) const;
    void setValue(const QString& name, const QVariant& value) const;

    // Places the window on the screen that holds the stored geometry's centre (else centred on
    // the primary screen), inside the available area.
    void restoreGeometry(QSize defaultSize, QSize minimumSize, QWidget* window) const;
    void saveGeometry(QWidget* window) const;

    QString profile;
    QString key;

private:
    void openGroup(QSettings* settings) const;
};

struct UiPrefsEvent
{
    // 0 after a load, 1 after a save.
    int type = 0;
    // Valid only while the signal is delivered.
    const UiPrefsSettings* settings = nullptr;
};
Q_DECLARE_METATYPE(UiPrefsEvent)
