#pragma once

// A client sets the upload state of one attachment; the answer carries the request id and the
// error only. A state number outside AttachmentState's table parses, as "Initial" after fromInt's
// line, but keeps the out-of-table mark: request processing refuses such a request instead of
// resetting an upload.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>

#include <persistent_data_entities/AttachmentState.h>

namespace client_server_protocol
{
class UpdateAttachmentStateRequest : public Request, public OutOfTableEnumerationMark
{
public:
    UpdateAttachmentStateRequest();
    UpdateAttachmentStateRequest(int requestId, qint64 attachmentId, AttachmentState attachmentState);

    qint64 attachmentId() const { return m_attachmentId; }
    AttachmentState attachmentState() const { return m_attachmentState; }

    // Sequential: Int32, Int64, Int8.
    static UpdateAttachmentStateRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    AttachmentState m_attachmentState = AttachmentState::Initial;
};

#define KORVEL_FIELDS_UpdateAttachmentStateResponse(F)
KORVEL_RESPONSE_CLASS(UpdateAttachmentStateResponse)

KORVEL_NETWORK_MESSAGE_CLASS(UpdateAttachmentStateRequest)
}
