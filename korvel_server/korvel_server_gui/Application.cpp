/*
 * Puts style, fonts, version and window icon in place while the application object is built, then
 * follows the settings store: an update handler passes a changed startup flag on to the system,
 * and the destructor passes on the current one.
 */
#include "Application.h"

#include "Resources.h"

#include <korvel_server_gui_core/Config.h>
#include <korvel_server_gui_core/GeneralConfig.h>
#include <korvel_version/KorvelVersion.h>
#include <qtaux_core/startup_manager/StartupManager.h>
#include <qtaux_gui/fonts/FontUtil.h>
#include <qtaux_gui/style/MStyle.h>

#include <QStyle>
#include <QStyleFactory>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The proxy owns its base, and setStyle deletes the style it replaces: the base is a new
    // instance of the current style.
    setStyle(MStyle::create(QStyleFactory::create(style()->name())));
    FontUtil::defaultFont();
    setFont(FontUtil::largerFont());
    setApplicationVersion(korvelVersion().toString());
    // With this off, closing the last window leaves the event loop running, so the process ends
    // through an explicit exit such as quitNow().
    setQuitOnLastWindowClosed(false);
    setWindowIcon(Resources::instance().appIcon());
    connect(Config::global(), &ApplicationConfig::configUpdated, this, &Application::onConfigUpdated);
}

void Application::quitNow()
{
    QCoreApplication::exit(0);
}

Application::~Application()
{
    StartupManager::setAutostart(Config::global()->generalConfig().m_startAtSystemStartup);
}

void Application::onConfigUpdated(ConfigUpdatedEvent event)
{
    // An update that leaves this flag as it was, true before and after for instance, does not
    // touch the autostart entry.
    const bool before = GeneralConfig::getFrom(event.oldConfigSections()).m_startAtSystemStartup;
    const bool after = GeneralConfig::getFrom(event.newConfigSections()).m_startAtSystemStartup;
    if (before != after)
        StartupManager::setAutostart(after);
}

#include "moc_Application.cpp"
