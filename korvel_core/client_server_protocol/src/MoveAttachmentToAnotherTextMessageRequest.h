#pragma once

// A client moves an attachment from its text message to another one; the answer carries the
// request id and the error only. A denied request is answered with a ServerErrorEvent (the
// error-response factory has no entry for it).

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class MoveAttachmentToAnotherTextMessageRequest : public Request
{
public:
    MoveAttachmentToAnotherTextMessageRequest();
    MoveAttachmentToAnotherTextMessageRequest(int requestId, qint64 attachmentIdToBeMoved,
                                              qint64 textMessageIdToMoveInto);

    qint64 attachmentIdToBeMoved() const { return m_attachmentIdToBeMoved; }
    qint64 textMessageIdToMoveInto() const { return m_textMessageIdToMoveInto; }

    // Sequential, all three required.
    static MoveAttachmentToAnotherTextMessageRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // Without the request id.
    QString toString() const override;

private:
    qint64 m_attachmentIdToBeMoved = 0;
    qint64 m_textMessageIdToMoveInto = 0;
};

class MoveAttachmentToAnotherTextMessageResponse
    : public ErrorOnlyResponse<MoveAttachmentToAnotherTextMessageResponse,
                               NetworkMessageType::MoveAttachmentToAnotherTextMessageResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(MoveAttachmentToAnotherTextMessageRequest)
KORVEL_NETWORK_MESSAGE_CLASS(MoveAttachmentToAnotherTextMessageResponse)
}
