/*
 * Converts the command to an argument list and back. toArgs writes user name, password hash and
 * modification time in that order, and the list constructor reads them by position, so the two
 * must change together. A default-built command is null, and only the three-value constructor
 * makes a filled one.
 */
#include "CreateOrUpdateAdminAccountCommand.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace korvel_server_control_protocol
{
CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand()
    : NetworkMessage(NetworkMessageType::CreateOrUpdateAdminAccountCommand, true)
{
}

CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand(const QString& userName, const QString& passwordHash, qint64 lastModifiedUtcMillis)
    : NetworkMessage(NetworkMessageType::CreateOrUpdateAdminAccountCommand, false)
    , m_userName(userName)
    , m_passwordHash(passwordHash)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

CreateOrUpdateAdminAccountCommand::CreateOrUpdateAdminAccountCommand(const ArgList& args)
    : CreateOrUpdateAdminAccountCommand()
{
    // The three reads share one error check, and no member is touched before it passes. On failure
    // the object keeps the null state set by the delegated constructor; on success the assignment
    // replaces the null flag along with the fields.
    ArgReader reader(args);
    const QString userName = reader.readString();
    const QString passwordHash = reader.readString();
    const qint64 lastModifiedUtcMillis = reader.readInt64();
    if (reader.hasError()) {
        // By its shape: the list holds a password hash.
        qCritical() << "Wrong args:" << client_server_protocol::argListShape(args);
        return;
    }
    *this = CreateOrUpdateAdminAccountCommand(userName, passwordHash, lastModifiedUtcMillis);
}

ArgList CreateOrUpdateAdminAccountCommand::toArgs() const
{
    ArgList args;
    args.append(m_userName);
    args.append(m_passwordHash);
    // Must stay a 64-bit element, because the reading side calls readInt64.
    args.append(qint64(m_lastModifiedUtcMillis));
    return args;
}

QString CreateOrUpdateAdminAccountCommand::toString() const
{
    ToStringBuilder builder(type().name());
    builder.add("isNull()", isNull());
    builder.add("m_userName", m_userName);
    builder.add("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis);
    return builder.toString();
}
}
