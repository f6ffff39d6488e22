#pragma once

// Server to the users who see the user: the user's new picture, whole and never compressed. The
// debug text gives the image's length, never its bytes.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/UserPicture.h>

namespace client_server_protocol
{
class UserPictureChangedEvent : public NetworkMessage
{
public:
    UserPictureChangedEvent();
    explicit UserPictureChangedEvent(const UserPicture& userPicture);

    const UserPicture& userPicture() const { return m_userPicture; }

    static UserPictureChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UserPicture m_userPicture;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserPictureChangedEvent)
}
