/*
 * Turns a held answer into the one a client gets when the commit behind it failed.
 * commitFailureAnswer looks up the request type from the answer type, builds an error response
 * from that type and the request id, and falls back to a ServerErrorEvent.
 */
#include "CommitFailureAnswer.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>

#include <QHash>

using namespace client_server_protocol;

namespace tcp_connection_impl
{
namespace
{
// Stands for the answered request when only its answer is at hand: the error answer is built from
// the request's type and id alone.
class AnsweredRequest final : public Request
{
public:
    AnsweredRequest(NetworkMessageType type, int requestId) : Request(type, requestId) {}
    ArgList toArgs() const override { return {}; }
    QString toString() const override { return QStringLiteral("AnsweredRequest"); }
};

// The request type of each answer type whose request has an error answer.
NetworkMessageType requestTypeOf(NetworkMessageType responseType)
{
    // Inverts the request-to-answer mapping once, on first use; the language makes that
    // initialisation thread-safe, and the map is only read afterwards. Should two request types
    // share an answer type, the later one replaces the earlier.
    static const QHash<NetworkMessageType, NetworkMessageType> byResponseType = [] {
        QHash<NetworkMessageType, NetworkMessageType> map;
        for (const NetworkMessageType type : NetworkMessageType::allValues()) {
            if (type.hasErrorResponse() && type.responseType() != NetworkMessageType::Unknown)
                map.insert(type.responseType(), type);
        }
        return map;
    }();
    return byResponseType.value(responseType, NetworkMessageType::Unknown);
}
}

OutgoingMessagePtr commitFailureAnswer(const NetworkMessage& held, const ResponseError& error)
{
    // The cast below relies on this check.
    if (!held.isResponse())
        return {};
    const auto& response = static_cast<const Response&>(held);
    if (response.error().errorCode() != ResponseErrorCode::NoError)
        return {};
    const NetworkMessageType requestType = requestTypeOf(held.type());
    if (requestType != NetworkMessageType::Unknown) {
        const QSharedPointer<Response> answer = NetworkMessage::createErrorResponse(
            AnsweredRequest(requestType, response.requestId()), error);
        if (answer) {
            if (NetworkMessage* copy = answer->clone())
                return OutgoingMessagePtr(new OutgoingMessage(copy));
        }
    }
    // Reached as well when the error response could not be created or cloned, so a lost success
    // still gets a reply.
    return OutgoingMessagePtr(new OutgoingMessage(new ServerErrorEvent(error.errorText())));
}
}
