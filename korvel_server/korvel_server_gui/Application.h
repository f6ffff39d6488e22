#pragma once

// The control panel's application object: the kit's style and fonts, the version, the window
// icon and the settings store. It lives on in the tray with no window shown, and keeps the
// autostart entry in line with the settings (at each change and once more at an orderly exit).
// GUI thread only.

#include <application_config_core/ConfigUpdatedEvent.h>

#include <QApplication>

class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);
    ~Application() override;

    static inline const char* const OrganizationName = "Korvel";
    static inline const char* const ApplicationName = "Korvel Server GUI";

    // Ends the event loop with 0. QCoreApplication::quit first asks every window to close, since
    // Qt 6, and the main window refuses while it closes to the tray: the tray's "Quit" and the
    // quit signals would only show the close-to-tray notice.
    static void quitNow();

private Q_SLOTS:
    void onConfigUpdated(ConfigUpdatedEvent event);
};
