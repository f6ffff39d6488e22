/*
 * Matches the autostart argument and hands registration and removal on to the XDG code.
 */
#include <qtaux_core/startup_manager/StartupManager.h>

#include <qtaux_core/startup_manager/StartupManagerXdgImpl.h>

#include <QCoreApplication>

bool StartupManager::isAutostartLaunch()
{
    // The null check comes first because arguments() needs an existing application object.
    return QCoreApplication::instance() && isAutostartArgumentAmong(QCoreApplication::arguments());
}

bool StartupManager::isAutostartArgumentAmong(const QStringList& arguments)
{
    return arguments.contains(AutostartArgument, Qt::CaseSensitive);
}

void StartupManager::setAutostart(bool enabled)
{
    if (enabled)
        StartupManagerXdgImpl::registerApplication();
    else
        StartupManagerXdgImpl::unregisterApplication();
}
