#pragma once

// A client sets a user's picture, or removes it with empty image data; answered by
// SetUserPictureResponse, request id and error only. The properties record has no fields: any bytes
// there are read and dropped. Never compressed; the debug text shows the image by its size.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/UserPictureProperties.h>

namespace client_server_protocol
{
class SetUserPictureRequest : public Request
{
public:
    SetUserPictureRequest();
    SetUserPictureRequest(int requestId, qint64 userId, const QByteArray& userPictureData,
                          const UserPictureProperties& userPictureProperties = UserPictureProperties());

    qint64 userId() const { return m_userId; }
    const QByteArray& userPictureData() const { return m_userPictureData; }
    const UserPictureProperties& userPictureProperties() const { return m_userPictureProperties; }

    static SetUserPictureRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    QByteArray m_userPictureData;
    UserPictureProperties m_userPictureProperties;
};

#define KORVEL_FIELDS_SetUserPictureResponse(F)
KORVEL_RESPONSE_CLASS(SetUserPictureResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetUserPictureRequest)
}
