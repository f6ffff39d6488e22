#pragma once

// A named set of settings sections that can be switched on (active). This system never creates
// one; the crash report lists the active ones and dumps them as XML. GUI thread only.

#include <application_config_core/ConfigSections.h>
#include <application_config_core/ProfileNameChangedEvent.h>
#include <application_config_core/ProfileUpdatedEvent.h>

#include <QObject>
#include <QString>

class XmlContent;

class Profile : public QObject
{
    Q_OBJECT

public:
    Profile(const QString& name, const ConfigSections& configSections, bool isActive, QObject* parent = nullptr);

    QString name() const { return m_name; }
    const ConfigSections& configSections() const { return m_configSections; }
    bool isActive() const { return m_isActive; }

    // "profile" holding the sections; the name is not written.
    void toXml(XmlContent* xml) const;

public Q_SLOTS:
    void showOptionsWidget(QString configSectionClassName = QString());

Q_SIGNALS:
    void profileUpdated(ProfileUpdatedEvent event);
    void activeChanged();
    void showOptionsWidgetRequested(Profile* profile, QString configSectionClassName);
    void profileDeleted(Profile* thisProfile);
    void profileNameChanged(ProfileNameChangedEvent event);

private:
    QString m_name;
    ConfigSections m_configSections;
    bool m_isActive;
};
