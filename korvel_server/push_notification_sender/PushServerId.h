#pragma once

// The identifier of this server installation that every push notification carries, so a device
// tells the servers it hears from apart: 16 random bytes kept in the file "push_server_id" (mode
// 0600) of the storage folder, made on first use and the same from then on. An engine without a
// database file on disk gets an id of its own for the life of the process.
// Main thread only (the value is cached per folder).

#include <QByteArray>
#include <QString>

class Engine;

class PushServerId
{
public:
    PushServerId() = delete;

    static constexpr qsizetype kSize = 16;

    // The id of the storage folder of the engine's database.
    static QByteArray of(Engine* engine);
    // The id kept in that folder; a missing file, or one that does not hold 16 bytes, is written
    // anew (the latter with a warning). A file that cannot be written gives an id for this process.
    static QByteArray ofFolder(const QString& storageFolderPath);
};
