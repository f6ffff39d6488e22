/*
 * Reads the new sections through a QPointer, which turns null with the store; a function-static
 * empty collection then gives the returned reference something lasting to refer to.
 */
#include <application_config_core/ConfigUpdatedEvent.h>

#include <application_config_core/ApplicationConfig.h>

ConfigUpdatedEvent::ConfigUpdatedEvent(ApplicationConfig* config, const ConfigSections& oldConfigSections)
    : m_config(config), m_oldConfigSections(oldConfigSections)
{
}

const ConfigSections& ConfigUpdatedEvent::newConfigSections() const
{
    static const ConfigSections s_none;
    return m_config ? m_config->commonConfigSections() : s_none;
}
