#pragma once

// One user that an ImportUsersRequest asks the server to create: name, clear-text password, status,
// admin flag, profile, and the rooms to join as a plain member and as a moderator (a room in both is
// joined as moderator). Reads outside bytes.
//
// The record has no debug text, so its password can reach no log; the import stores only the
// password's hash.
//
// Byte form: an ArgList of seven elements: userName, password (String), status (Int8), isAdmin
// (Bool), the profile's bytes (ByteArray), roomIds and moderatedRoomIds (Int64List, ascending). The
// null record is empty bytes and empty bytes read as the null record. Neither reader logs: the
// handler answers for the request as a whole.
//
// A plain value; any thread.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/UserProperties.h>
#include <persistent_data_entities/UserStatus.h>

#include <QByteArray>
#include <QList>
#include <QString>

class UserToImport
{
public:
    // The null record: empty texts, "Active", no admin, the default profile, no rooms.
    UserToImport() = default;
    UserToImport(const QString& userName, const QString& password, UserStatus status, bool isAdmin,
                 const UserProperties& properties, const FlatSet<qint64>& roomIds,
                 const FlatSet<qint64>& moderatedRoomIds);

    bool isNull() const { return m_isNull; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    UserStatus status() const { return m_status; }
    bool isAdmin() const { return m_isAdmin; }
    const UserProperties& properties() const { return m_properties; }
    const FlatSet<qint64>& roomIds() const { return m_roomIds; }
    const FlatSet<qint64>& moderatedRoomIds() const { return m_moderatedRoomIds; }

    // False for a missing or mistyped element, and `*out` untouched. An unknown status is logged
    // by UserStatus and read as "Suspended"; the id lists are sorted and freed of repeats.
    static bool fromByteArray(const QByteArray& bytes, UserToImport* out);
    QByteArray toByteArray() const;

    friend bool operator==(const UserToImport&, const UserToImport&) = default;

private:
    bool m_isNull = true;
    QString m_userName;
    QString m_password;
    UserStatus m_status = UserStatus::Active;
    bool m_isAdmin = false;
    UserProperties m_properties;
    FlatSet<qint64> m_roomIds;
    FlatSet<qint64> m_moderatedRoomIds;
};

namespace client_server_protocol
{
// The users of an ImportUsersRequest: an ArgList of one ByteArray per record, in list order; the
// request's usersFromArgs and usersToArgs are these.
//
// Lenient as clients rely on: bytes that are not an argument list give an empty list, and an
// element that is not a ByteArray reads as one null record that ends the list, both with true (the
// handler skips records without a name). Only a record that UserToImport refuses fails the call,
// with `*out` untouched. Logs nothing.
bool usersFromArgs(const QByteArray& bytes, QList<UserToImport>* out);
QByteArray usersToArgs(const QList<UserToImport>& users);
}
