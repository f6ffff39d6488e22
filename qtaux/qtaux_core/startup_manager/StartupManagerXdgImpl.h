#pragma once

// The autostart entry of the running program: the desktop entry
// "<XDG config home>/autostart/<entry name>.desktop" (~/.config when XDG_CONFIG_HOME is unset),
// which desktop sessions start at login. The entry name is the application name, or the
// executable's file name when the application name is empty; it is computed once per process.
// Entries of other programs in that folder are never read or changed. GUI thread only.

#include <QString>

class StartupManagerXdgImpl
{
public:
    StartupManagerXdgImpl() = delete;

    // Writes the entry for the running executable anew (any earlier one of this program is
    // replaced). False, logged, when it cannot be written.
    static bool registerApplication();
    // Deletes this program's entry; no entry is success. False, logged, when it stays.
    static bool unregisterApplication();

    static QString entryName();
    static QString entryFilePath();
    // The entry's text: Type, Name and Exec with the path quoted and escaped as desktop entries
    // require, followed by " --autostart".
    static QByteArray desktopEntryText(const QString& executablePath, const QString& name);
};
