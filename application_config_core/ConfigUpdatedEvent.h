#pragma once

// What configUpdated carries: the settings store that changed and a copy of its common sections
// from before the change. newConfigSections is the store's live collection at the time the event
// is handled, not a snapshot. Copyable; registered as the meta-type "ConfigUpdatedEvent".

#include <application_config_core/ConfigSections.h>

#include <QMetaType>
#include <QPointer>

class ApplicationConfig;

class ConfigUpdatedEvent
{
public:
    ConfigUpdatedEvent() = default;
    ConfigUpdatedEvent(ApplicationConfig* config, const ConfigSections& oldConfigSections);

    const ConfigSections& oldConfigSections() const { return m_oldConfigSections; }
    // The store's current sections; empty once the store is gone.
    const ConfigSections& newConfigSections() const;

private:
    QPointer<ApplicationConfig> m_config;
    ConfigSections m_oldConfigSections;
};

Q_DECLARE_METATYPE(ConfigUpdatedEvent)
