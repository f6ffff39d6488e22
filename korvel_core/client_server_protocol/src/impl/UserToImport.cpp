#include "UserToImport.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

UserToImport::UserToImport(const QString& userName, const QString& password, UserStatus status, bool isAdmin,
                           const UserProperties& properties, const FlatSet<qint64>& roomIds,
                           const FlatSet<qint64>& moderatedRoomIds)
    : m_isNull(false)
    , m_userName(userName)
    , m_password(password)
    , m_status(status)
    , m_isAdmin(isAdmin)
    , m_properties(properties)
    , m_roomIds(roomIds)
    , m_moderatedRoomIds(moderatedRoomIds)
{
}

bool UserToImport::fromByteArray(const QByteArray& bytes, UserToImport* out)
{
    if (bytes.isEmpty()) {
        *out = UserToImport();
        return true;
    }
    ArgReader reader(bytes);
    const QString userName = reader.readString();
    const QString password = reader.readString();
    const qint8 status = reader.readInt8();
    const bool isAdmin = reader.readBool();
    const QByteArray properties = reader.readByteArray();
    const QList<qint64> roomIds = reader.readInt64List();
    const QList<qint64> moderatedRoomIds = reader.readInt64List();
    if (reader.hasError())
        return false;
    *out = UserToImport(userName, password, UserStatus::fromInt(status), isAdmin,
                        UserProperties::fromByteArray(properties), FlatSet<qint64>(roomIds),
                        FlatSet<qint64>(moderatedRoomIds));
    return true;
}

QByteArray UserToImport::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ArgList args;
    args.append(m_userName);
    args.append(m_password);
    args.append(qint8(m_status.intValue()));
    args.append(m_isAdmin);
    args.append(m_properties.toByteArray());
    args.append(m_roomIds.values());
    args.append(m_moderatedRoomIds.values());
    return args.toByteArray();
}

namespace client_server_protocol
{
bool usersFromArgs(const QByteArray& bytes, QList<UserToImport>* out)
{
    // The reader's error is never consulted: it only ends the loop.
    ArgReader reader(bytes);
    QList<UserToImport> users;
    while (reader.hasNext()) {
        UserToImport user;
        if (!UserToImport::fromByteArray(reader.readByteArray(), &user))
            return false;
        users.append(user);
    }
    *out = users;
    return true;
}

QByteArray usersToArgs(const QList<UserToImport>& users)
{
    ArgList args;
    for (const UserToImport& user : users)
        args.append(user.toByteArray());
    return args.toByteArray();
}
}
