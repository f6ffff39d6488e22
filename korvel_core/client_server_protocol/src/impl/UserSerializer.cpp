/*
 * Converts users, singly or as lists, between objects and positional elements. The two directions
 * are deliberately unequal: the reader accepts whatever hash text the bytes hold, while the writer
 * blanks it, so a user written and read back has lost its hash. Lists go through the single-user
 * functions, which gives them the same blanking.
 */
#include "UserSerializer.h"

#include "EntityForm.h"
#include "EntityListForm.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol_impl
{
bool UserSerializer::fromByteArray(const QByteArray& bytes, User* user)
{
    return readEntity(bytes, user, [](ArgReader& reader) {
        const qint64 userId = reader.readInt64();
        const QString userName = reader.readString();
        const QString passwordHash = reader.readString();
        const qint8 status = reader.readInt8();
        const bool isAdmin = reader.readBool();
        const QByteArray properties = reader.readByteArray();
        const qint64 createdUtcMillis = reader.readInt64();
        const qint64 lastModifiedUtcMillis = reader.readInt64();
        return [=] {
            return User(userId, userName, passwordHash, UserStatus::fromInt(status), isAdmin,
                        UserProperties::fromByteArray(properties), createdUtcMillis, lastModifiedUtcMillis);
        };
    });
}

bool UserSerializer::fromByteArray(const QByteArray& bytes, QList<User>* users)
{
    // The lambda picks the single-user overload; the bare name fromByteArray is overloaded, and a
    // template parameter could not be deduced from it.
    const auto readOne = [](const QByteArray& one, User* out) { return fromByteArray(one, out); };
    return readEntityList(bytes, readOne, users);
}

QByteArray UserSerializer::toByteArray(const User& user)
{
    // Tested first, so that a null user becomes empty bytes and not a form full of default values.
    if (user.isNull())
        return QByteArray();
    ArgList args;
    args.append(user.userId());
    args.append(user.userName());
    // An empty element, not a missing one: leaving it out would move the status and all that
    // follows one place forward.
    args.append(QString()); // the password hash never leaves the server
    args.append(qint8(user.status().intValue()));
    args.append(user.isAdmin());
    args.append(user.properties().toByteArray());
    args.append(user.createdUtcMillis());
    args.append(user.lastModifiedUtcMillis());
    return args.toByteArray();
}

QByteArray UserSerializer::toByteArray(const QList<User>& users)
{
    return writeEntityList(users, [](const User& user) { return toByteArray(user); });
}
}
