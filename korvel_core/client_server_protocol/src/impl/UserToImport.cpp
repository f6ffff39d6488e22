/*
 * Holds one user to be imported, with a plain password and room ids, and moves such users singly
 * or as lists through bytes. The single form is delegated to shared templates, while the list
 * reader walks the elements itself and gives each one to the single reader.
 */
#include "UserToImport.h"

#include "EntityForms.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

// Clears the null flag whatever the arguments, so even a user built from empty values is not null.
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
    // Reader and writer name the same form type; neither may switch to another alone.
    return client_server_protocol_impl::readForm<client_server_protocol_impl::UserToImportForm>(bytes, out);
}

QByteArray UserToImport::toByteArray() const
{
    return client_server_protocol_impl::writeForm<client_server_protocol_impl::UserToImportForm>(*this);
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
        // One refused user refuses the whole list, and those already read are dropped with the
        // local list, leaving *out unchanged.
        if (!UserToImport::fromByteArray(reader.readByteArray(), &user))
            return false;
        users.append(user);
    }
    *out = users;
    return true;
}

QByteArray usersToArgs(const QList<UserToImport>& users)
{
    // Wraps the member function as a callable taking the user.
    const auto writeOne = [](const UserToImport& user) { return user.toByteArray(); };
    return client_server_protocol_impl::writeEntityList(users, writeOne);
}
}
