#pragma once

// Deletes one text message; answered by DeleteTextMessageResponse (request id and error only).

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
class DeleteTextMessageRequest : public Request
{
public:
    DeleteTextMessageRequest() : Request(NetworkMessageType::DeleteTextMessageRequest) {}
    DeleteTextMessageRequest(int requestId, qint64 textMessageId)
        : Request(NetworkMessageType::DeleteTextMessageRequest, requestId), m_textMessageId(textMessageId)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }

    static DeleteTextMessageRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // Without the request id.
    QString toString() const override;

private:
    qint64 m_textMessageId = 0;
};

#define KORVEL_FIELDS_DeleteTextMessageResponse(F)
KORVEL_RESPONSE_CLASS(DeleteTextMessageResponse)

KORVEL_NETWORK_MESSAGE_CLASS(DeleteTextMessageRequest)
}
