#pragma once

// The modes of the programs' private files. The storage folder, the database with its journal
// and lock, the log and the crash-report files hold secrets (password hashes, session ids, what
// users wrote), so only the account that runs the program may open them: folders 0700, files 0600.
//
// Start-up: korvel_server_app and korvel_server_gui call PrivateFiles::restrictNewFiles() as the
// first statement of main, before any file, thread or Qt object exists. The code that owns each
// folder then tightens what an older version or a careless copy left open, every time it opens
// it: the storage and the version 8 conversion their storage folder and lock, the logger its log
// and crash-report folders (each change logged at warning level, naming the file).
//
// Stateless; callable from any thread. Symbolic links are never followed nor changed.

#include <QString>

class PrivateFiles
{
public:
    PrivateFiles() = delete;

    // umask(077): whatever the process creates from now on is owner-only, whoever creates it
    // (SQLite, QLockFile, Qt's file layer).
    static void restrictNewFiles();

    // Removes the group and other bits of `path` (a file or a folder) where any is set, with a
    // warning naming it. False when they are still set afterwards (the path cannot be changed).
    static bool tighten(const QString& path);

    // `folder` itself and the files directly in it; subfolders keep their content as it is.
    static bool tightenFolder(const QString& folder);

    // Creates the missing levels of `folder` owner-only (levels that exist keep their modes).
    // True when `folder` is a folder afterwards.
    static bool createFolder(const QString& folder);
};
