#pragma once

// Where the panel finds the server program and where the server keeps its data by default.
// The server executable korvel_server_app lies beside the panel (both are built into one bin
// folder and installed together); the environment variable KORVEL_SERVER_APP names another one.
// Stateless; GUI thread (it reads the application object's paths).

#include <QString>

class PathUtil
{
public:
    PathUtil() = delete;

    static inline const char* const ServerAppEnvironmentVariable = "KORVEL_SERVER_APP";

    // The absolute path of the server executable; a missing file is logged ("File not found:")
    // and the path returned all the same.
    static QString korvelServerAppPathName();
    // The folder of that executable, in which the server is started.
    static QString korvelServerAppDirPath();
    // "Korvel Server" beside the panel's own data folder (AppDataLocation), so
    // ~/.local/share/Korvel/Korvel Server; not created here.
    static QString defaultStorageDirPath();
};
