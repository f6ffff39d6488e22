#pragma once

// A viewer asks the publisher of a shared screen for a key frame; the publisher's connections get
// KeyFrameForScreenSharingRequiredEvent.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class KeyFrameForScreenSharingRequiredRequest : public Request
{
public:
    KeyFrameForScreenSharingRequiredRequest();
    KeyFrameForScreenSharingRequiredRequest(int requestId, qint64 roomId, qint64 screenPublisherUserId);

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }

    static KeyFrameForScreenSharingRequiredRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = -1;
    qint64 m_screenPublisherUserId = -1;
};

class KeyFrameForScreenSharingRequiredResponse
    : public ErrorOnlyResponse<KeyFrameForScreenSharingRequiredResponse,
                               NetworkMessageType::KeyFrameForScreenSharingRequiredResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(KeyFrameForScreenSharingRequiredRequest)
KORVEL_NETWORK_MESSAGE_CLASS(KeyFrameForScreenSharingRequiredResponse)
}
