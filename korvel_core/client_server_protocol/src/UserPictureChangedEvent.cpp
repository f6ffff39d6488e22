/*
 * Carries a user's picture as a single byte array, which UserPictureSerializer packs and unpacks.
 * Reading therefore has two steps that can fail, fetching the bytes and decoding them, and both
 * failures are logged and give the null event. Callers tell it from a real change by isNull().
 */
#include "UserPictureChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/UserPictureSerializer.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::UserPictureChangedEvent;
}

UserPictureChangedEvent::UserPictureChangedEvent()
    : NetworkMessage(kType, true)
{
}

UserPictureChangedEvent::UserPictureChangedEvent(const UserPicture& userPicture)
    : NetworkMessage(kType, false)
    , m_userPicture(userPicture)
{
}

UserPictureChangedEvent UserPictureChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray userPictureBytes;
    if (!args.read(0, &userPictureBytes)) {
        logWrongArgs(kType, args);
        return UserPictureChangedEvent();
    }
    UserPicture userPicture;
    // The element can be a proper byte array and still hold no picture, so this check is needed
    // besides the one above; without it a failed decode would pass for a new picture.
    if (!client_server_protocol_impl::UserPictureSerializer::fromByteArray(userPictureBytes, &userPicture)) {
        logWrongArgs(kType, args);
        return UserPictureChangedEvent();
    }
    return UserPictureChangedEvent(userPicture);
}

ArgList UserPictureChangedEvent::toArgs() const
{
    ArgList args;
    args.append(client_server_protocol_impl::UserPictureSerializer::toByteArray(m_userPicture));
    return args;
}

QString UserPictureChangedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userPicture.toString()", m_userPicture.toString());
    return builder.toString();
}
}
