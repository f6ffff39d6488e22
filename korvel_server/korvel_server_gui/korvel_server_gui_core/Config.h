#pragma once

// The panel's settings store with its two sections, general and server_launch. One per process,
// made by the first call of global() as a child of the application object (which deletes it).
// Callers read the current sections through generalConfig() and serverLaunchConfig() and change
// them with updateCommonConfigSection (ApplicationConfig). GUI thread only.

#include <application_config_core/ApplicationConfig.h>
#include <korvel_server_gui_core/GeneralConfig.h>
#include <korvel_server_gui_core/ServerLaunchConfig.h>

class Config : public ApplicationConfig
{
public:
    // The store, created and loaded on the first call; null, logged, without an application object.
    static Config* global();

    // Valid until the next change of the settings; keep a copy to hold values longer.
    const GeneralConfig& generalConfig() const;
    const ServerLaunchConfig& serverLaunchConfig() const;

private:
    explicit Config(QObject* parent);
};
