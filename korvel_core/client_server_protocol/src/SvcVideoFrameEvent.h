#pragma once

// One camera frame to one receiving session, numbered per session so that the client confirms it
// (SvcVideoFrameEventConfirmationCommand); it may hold fewer layers than the transmitted frame.
// Built from the parsed request, it shares the request's frame and its byte form, as do its copies,
// so that a fan-out writes the frame once rather than once per recipient; built from a frame (one
// cut to the layers one receiver takes), it writes the frame per event. The envelope writer never
// compresses it and the debug text counts layers only.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>
#include <client_server_protocol/src/TransmitSvcVideoFrameRequest.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SvcVideoFrameEvent(F)                   \
    F(qint64, svcVideoFrameEventId, 0, Plain)                 \
    F(qint64, senderUserId, 0, Plain)                         \
    F(EncodedSvcVideoFrame, svcVideoFrame, {}, SvcFrame)
KORVEL_EVENT_CLASS(SvcVideoFrameEvent,
                   SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId,
                                      const TransmitSvcVideoFrameRequest& request)
                   : SvcVideoFrameEvent(svcVideoFrameEventId, senderUserId, request.svcVideoFrame()) {})
}
