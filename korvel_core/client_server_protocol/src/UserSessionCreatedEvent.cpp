/*
 * Turns a new-session event into a one-element argument list and back. toArgs packs the session
 * info into a byte array through UserSessionInfoSerializer, and fromArgs undoes both steps in
 * reverse. A failure of either step is logged with the whole list and gives the null event of the
 * default constructor.
 */
#include "UserSessionCreatedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/UserSessionInfoSerializer.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::UserSessionCreatedEvent;
}

UserSessionCreatedEvent::UserSessionCreatedEvent()
    : NetworkMessage(kType, true)
{
}

UserSessionCreatedEvent::UserSessionCreatedEvent(const UserSessionInfo& userSessionInfo)
    : NetworkMessage(kType, false)
    , m_userSessionInfo(userSessionInfo)
{
}

UserSessionCreatedEvent UserSessionCreatedEvent::fromArgs(const ArgList& args)
{
    QByteArray userSessionInfoBytes;
    if (!args.read(0, &userSessionInfoBytes)) {
        logWrongArgs(kType, args);
        return UserSessionCreatedEvent();
    }
    UserSessionInfo userSessionInfo;
    // The element can be present and still not decode as a session info, so it is checked
    // separately; a non-null event is built only after both checks have passed.
    if (!client_server_protocol_impl::UserSessionInfoSerializer::fromByteArray(userSessionInfoBytes, &userSessionInfo)) {
        logWrongArgs(kType, args);
        return UserSessionCreatedEvent();
    }
    return UserSessionCreatedEvent(userSessionInfo);
}

ArgList UserSessionCreatedEvent::toArgs() const
{
    ArgList args;
    args.append(client_server_protocol_impl::UserSessionInfoSerializer::toByteArray(m_userSessionInfo));
    return args;
}

QString UserSessionCreatedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userSessionInfo", m_userSessionInfo.toString());
    return builder.toString();
}
}
