/*
 * Settles what becomes of a held message. When the COMMIT's outcome is known, release sends it,
 * sends an error answer in its place or drops it; a rollback makes the same choice earlier, but
 * swaps the answer into the item, which stays in the list. Both first ask whether the message
 * depends on a write at all. Both also keep the receiver's m_heldCount in step with the items that
 * leave.
 */
#include "HeldOutgoingMessages.h"

#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/impl/CommitFailureAnswer.h>

#include <client_server_protocol/src/Response.h>

#include <bitset>

using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::Response;
using client_server_protocol::ResponseError;
using client_server_protocol::ResponseErrorCode;

namespace
{
// Calls, presence, typing and media frames live in memory only, and so does the end of a session:
// its answer goes before its connections.
constexpr NetworkMessageType::Value kStoringNothing[] = {
    NetworkMessageType::LogoutResponse,
    NetworkMessageType::DeleteUserSessionResponse,
    NetworkMessageType::PresenceStatusesResponse,
    NetworkMessageType::PresenceStatusChangedEvent,
    NetworkMessageType::SetPresenceStatusResponse,
    NetworkMessageType::TypingStateBroadcast,
    NetworkMessageType::NotifyScreenSharingFinishedCommand,
    NetworkMessageType::ScreenSharingFinishedEvent,
    NetworkMessageType::TransmitAudioFrameCommand,
    NetworkMessageType::AudioFrameEvent,
    NetworkMessageType::TransmitSvcVideoFrameResponse,
    NetworkMessageType::SvcVideoFrameEvent,
    NetworkMessageType::SvcVideoFrameEventConfirmationCommand,
    NetworkMessageType::StartCallResponse,
    NetworkMessageType::EndCallResponse,
    NetworkMessageType::AcceptCallResponse,
    NetworkMessageType::IncomingCallEvent,
    NetworkMessageType::CallAcceptedEvent,
    NetworkMessageType::CallEndedEvent,
    NetworkMessageType::SendScreenVideoFrameResponse,
    NetworkMessageType::ScreenVideoFrameEvent,
    NetworkMessageType::KeyFrameForScreenSharingRequiredResponse,
    NetworkMessageType::KeyFrameForScreenSharingRequiredEvent,
};
} // namespace

// Tolerates a receiver that is already gone and never takes the count below zero.
void dropFromCount(HeldOutgoingMessage& held)
{
    if (held.receiver && held.receiver->m_heldCount > 0)
        --held.receiver->m_heldCount;
}

bool isIndependentOfWrites(const NetworkMessage& message)
{
    if (message.type() == NetworkMessageType::ServerErrorEvent)
        return true;
    // isResponse() is what makes the cast valid. An error answer reports no stored write, whatever
    // its type.
    if (message.isResponse() && static_cast<const Response&>(message).error().errorCode() != ResponseErrorCode::NoError)
        return true;
    // Asked for every message to every connection: one lookup, not a scan.
    static const std::bitset<1 << 16> storingNothing = [] {
        std::bitset<1 << 16> types;
        for (const NetworkMessageType::Value type : kStoringNothing)
            types.set(type);
        return types;
    }();
    // The table has one bit for each type value from 0 to 65535.
    return storingNothing.test(message.type().intValue());
}

void releaseHeldOutgoingMessage(HeldOutgoingMessage& held, bool isCommitted)
{
    if (!held.receiver)
        return;
    // Must come before the delete below, after which the receiver and its count no longer exist.
    dropFromCount(held);
    if (!held.payload) {
        delete held.receiver.data();
        return;
    }
    if (isCommitted || isIndependentOfWrites(held.payload->message())) {
        held.receiver->sendNow(held.payload);
        return;
    }
    // Without an answer, as for an event, nothing is sent, yet the item has already left the
    // count.
    if (const OutgoingMessagePtr answer = tcp_connection_impl::commitFailureAnswer(
            held.payload->message(), ResponseError::commonError(CommitGate::failedCommitText())))
        held.receiver->sendNow(answer);
}

bool rollBackHeldOutgoingMessage(HeldOutgoingMessage& held)
{
    // A closing item has no message to take back and stays in its place.
    if (!held.payload || isIndependentOfWrites(held.payload->message()))
        return true;
    const OutgoingMessagePtr answer = tcp_connection_impl::commitFailureAnswer(
        held.payload->message(), ResponseError(ResponseErrorCode::ServerError, CommitGate::failedEventText()));
    // False means the item is dropped, so it stops counting here. Items that stay are counted
    // until their release.
    if (!answer) {
        dropFromCount(held);
        return false;
    }
    // The replacement is itself an error answer, so release later sends it unchanged even if the
    // COMMIT fails.
    held.payload = answer;
    return true;
}
