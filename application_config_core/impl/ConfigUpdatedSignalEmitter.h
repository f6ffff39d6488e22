#pragma once

// Announces one change of the settings store on the next turn of the event loop, then deletes
// itself. By then further changes may have happened: the event's old sections are the ones from
// before this change, completed with the current ones for classes registered since.

#include <application_config_core/ConfigSections.h>

#include <QObject>
#include <QPointer>

class ApplicationConfig;

namespace application_config_core_impl
{
class ConfigUpdatedSignalEmitter : public QObject
{
    Q_OBJECT

public:
    ConfigUpdatedSignalEmitter(ApplicationConfig* config, const ConfigSections& oldConfigSections);

private:
    void emitConfigUpdated();

    QPointer<ApplicationConfig> m_config;
    ConfigSections m_oldConfigSections;
};
}
