/*
 * Creates the settings store on demand and hands out its two sections by type.
 */
#include <korvel_server_gui_core/Config.h>

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

Config* Config::global()
{
    // Becomes null when the application object deletes the store, so a later call makes a new one
    // instead of returning a dangling pointer.
    static QPointer<Config> s_config;
    if (s_config)
        return s_config;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        qCritical() << "QCoreApplication has no instance";
        return nullptr;
    }
    auto* config = new Config(application);
    config->registerCommonConfigSections(
        ConfigSections::of(std::make_unique<GeneralConfig>(), std::make_unique<ServerLaunchConfig>()));
    // Set last, once both sections are registered.
    s_config = config;
    return config;
}

Config::Config(QObject* parent)
    : ApplicationConfig(parent)
{
}

const GeneralConfig& Config::generalConfig() const
{
    return GeneralConfig::getFrom(commonConfigSections());
}

const ServerLaunchConfig& Config::serverLaunchConfig() const
{
    return ServerLaunchConfig::getFrom(commonConfigSections());
}
