#pragma once

// Starting the program together with the user's desktop session, and telling whether this run
// was started that way. The entry is an XDG autostart file that runs the program with the
// argument "--autostart" (StartupManagerXdgImpl). GUI thread only.

#include <QStringList>

class StartupManager
{
public:
    StartupManager() = delete;

    static inline const QString AutostartArgument = QStringLiteral("--autostart");

    // True when an application object exists and one of its arguments is exactly "--autostart".
    static bool isAutostartLaunch();
    static bool isAutostartArgumentAmong(const QStringList& arguments);

    // Registers (true) or removes (false) the autostart entry of this program. Failures are
    // logged; the caller's setting keeps the value the user chose.
    static void setAutostart(bool enabled);
};
