/*
 * Finds or makes the server's random id and keeps it stable. The engine form derives the folder
 * from the database path and passes it to the folder form, which goes to the disk once per folder
 * and then answers from its cache. Engines with no usable folder bypass both and share one random
 * id.
 */
#include "PushServerId.h"

#include <engine/Engine.h>

#include <qtaux_core/prime/RandomUtil.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace
{
const QString kFileName = QStringLiteral("push_server_id");

QByteArray readOrCreate(const QString& folderPath)
{
    const QString path = QDir(folderPath).filePath(kFileName);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Asking for 17 bytes exposes a file that is too long: 20 stored bytes read back as 17,
        // not 16.
        const QByteArray id = file.read(PushServerId::kSize + 1);
        if (id.size() == PushServerId::kSize)
            return id;
        qWarning().noquote() << "The push server id file" << path << "does not hold" << PushServerId::kSize
                             << "bytes; a new id is written.";
    }
    const QByteArray id = RandomUtil::randomBytes(PushServerId::kSize);
    QFile out(path);
    // The permissions are set before the id is written, so it is never readable by others.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || out.write(id) != id.size()
        || !out.flush()) {
        qCritical().noquote() << "Cannot write the push server id file" << path << ":" << out.errorString();
    }
    // Returned even when writing failed; the cache in ofFolder then keeps it unchanged until the
    // process ends.
    return id;
}
}

QByteArray PushServerId::of(Engine* engine)
{
    const QString databasePath = engine->databaseFilePathName();
    const QFileInfo database(databasePath);
    // A leading colon marks a name such as :memory:, which is no path on disk.
    if (databasePath.isEmpty() || databasePath.startsWith(u':') || !database.absoluteDir().exists()) {
        static const QByteArray processId = RandomUtil::randomBytes(kSize);
        return processId;
    }
    return ofFolder(database.absolutePath());
}

QByteArray PushServerId::ofFolder(const QString& storageFolderPath)
{
    static QHash<QString, QByteArray> cache;
    // The absolute path makes relative and absolute spellings of one folder share a cache entry.
    const QString key = QDir(storageFolderPath).absolutePath();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, readOrCreate(key));
    return *it;
}
