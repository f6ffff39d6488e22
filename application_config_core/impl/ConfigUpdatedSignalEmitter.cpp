/*
 * Waits for a zero-length timer, emits the store's configUpdated if the store still exists, and
 * then deletes itself; without a running event loop none of this happens.
 */
#include <application_config_core/impl/ConfigUpdatedSignalEmitter.h>

#include <application_config_core/ApplicationConfig.h>

#include <QTimer>

namespace application_config_core_impl
{
ConfigUpdatedSignalEmitter::ConfigUpdatedSignalEmitter(ApplicationConfig* config, const ConfigSections& oldConfigSections)
    : m_config(config), m_oldConfigSections(oldConfigSections)
{
    QTimer::singleShot(0, this, &ConfigUpdatedSignalEmitter::emitConfigUpdated);
}

void ConfigUpdatedSignalEmitter::emitConfigUpdated()
{
    if (m_config) {
        // The old sections go first so that their values win; a class they lack is filled in from
        // the store.
        const ConfigSections old = ConfigSections::merged(m_oldConfigSections, m_config->commonConfigSections());
        Q_EMIT m_config->configUpdated(ConfigUpdatedEvent(m_config, old));
    }
    deleteLater();
}
}

#include "moc_ConfigUpdatedSignalEmitter.cpp"
