/*
 * Carries the id hash of an ended session as the single element of an argument list. toArgs
 * appends the raw bytes and fromArgs reads them back, logging the list and returning the null
 * event when element 0 cannot be read.
 */
#include "UserSessionDeletedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::UserSessionDeletedEvent;
}

UserSessionDeletedEvent::UserSessionDeletedEvent()
    : NetworkMessage(kType, true)
{
}

UserSessionDeletedEvent::UserSessionDeletedEvent(const QByteArray& userSessionIdHash)
    : NetworkMessage(kType, false)
    , m_userSessionIdHash(userSessionIdHash)
{
}

UserSessionDeletedEvent UserSessionDeletedEvent::fromArgs(const ArgList& args)
{
    QByteArray userSessionIdHash;
    if (!args.read(0, &userSessionIdHash)) {
        logWrongArgs(kType, args);
        return UserSessionDeletedEvent();
    }
    return UserSessionDeletedEvent(userSessionIdHash);
}

ArgList UserSessionDeletedEvent::toArgs() const
{
    ArgList args;
    args.append(m_userSessionIdHash);
    return args;
}

QString UserSessionDeletedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    // The hash is raw binary, so the debug text shows it in hexadecimal: the bytes 0x0A 0xFF
    // appear as "0aff".
    builder.add("m_userSessionIdHash", QString::fromLatin1(m_userSessionIdHash.toHex()));
    return builder.toString();
}
}
