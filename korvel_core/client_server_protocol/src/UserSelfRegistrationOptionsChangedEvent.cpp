/*
 * Converts the event between its object form and an argument list of one entry, the options record
 * serialised to bytes. toArgs writes that entry first and fromArgs reads it back from index 0, so
 * the two must change together. Which constructor runs decides whether the event is null.
 */
#include "UserSelfRegistrationOptionsChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::UserSelfRegistrationOptionsChangedEvent;
}

UserSelfRegistrationOptionsChangedEvent::UserSelfRegistrationOptionsChangedEvent()
    : NetworkMessage(kType, true)
{
}

UserSelfRegistrationOptionsChangedEvent::UserSelfRegistrationOptionsChangedEvent(const UserSelfRegistrationOptions& userSelfRegistrationOptions)
    : NetworkMessage(kType, false)
    , m_userSelfRegistrationOptions(userSelfRegistrationOptions)
{
}

UserSelfRegistrationOptionsChangedEvent UserSelfRegistrationOptionsChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray userSelfRegistrationOptionsBytes;
    // A failed read of entry 0 is the one case that gives a null event. The content of the bytes
    // is not judged here, so a non-null event says nothing about the record inside.
    if (!args.read(0, &userSelfRegistrationOptionsBytes)) {
        logWrongArgs(kType, args);
        return UserSelfRegistrationOptionsChangedEvent();
    }
    const UserSelfRegistrationOptions userSelfRegistrationOptions = UserSelfRegistrationOptions::fromByteArray(userSelfRegistrationOptionsBytes);
    return UserSelfRegistrationOptionsChangedEvent(userSelfRegistrationOptions);
}

ArgList UserSelfRegistrationOptionsChangedEvent::toArgs() const
{
    ArgList args;
    args.append(m_userSelfRegistrationOptions.toByteArray());
    return args;
}

QString UserSelfRegistrationOptionsChangedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userSelfRegistrationOptions", m_userSelfRegistrationOptions.toString());
    return builder.toString();
}
}
