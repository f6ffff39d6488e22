#pragma once

// How a response reaches the reply code of a route or task as the class its row (JsonRoutes.h) or
// task names, with no cast in that code. A message's type and its class never disagree
// (NetworkMessage.h), so the type alone says which class a response is. Main thread only.

#include "JsonRequestHandler.h"
#include "RequestOutcomeReply.h"

#include <client_server_protocol/src/Response.h>

#include <memory>
#include <type_traits>

namespace http_request_processor_impl
{

// The response as `Reply` when it is of that type; null otherwise, and for null.
template <typename Reply>
const Reply* responseAs(const client_server_protocol::Response* response)
{
    return response && response->type() == Reply::kMessageType ? static_cast<const Reply*>(response) : nullptr;
}

// The handler of a row that names its reply type `Reply`. A response of that type goes to the
// handler's `reply`, whose result says what is answered:
//   QJsonObject   the body of a success; a response that carries an error is answered with that;
//   JsonResponse  the whole answer;
//   void          nothing more: the handler has answered itself (the file routes), and nothing is
//                 called once the client has gone.
// Any other response gets the handler's toHttpJsonResponse: its error, else an empty object,
// unless the handler answers otherwise.
template <typename Handler, typename Reply>
class TypedReplyHandler final : public Handler
{
protected:
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override
    {
        using Result = decltype(this->reply(std::declval<const Reply&>()));
        const Reply* typed = responseAs<Reply>(&response);
        if constexpr (std::is_same_v<Result, QJsonObject>) {
            if (typed)
                return replyToResponse(response, [&] { return this->reply(*typed); });
        } else if constexpr (std::is_same_v<Result, JsonResponse>) {
            if (typed)
                return this->reply(*typed);
        } else {
            static_assert(std::is_void_v<Result>, "reply gives a QJsonObject, a JsonResponse or nothing");
        }
        return Handler::toHttpJsonResponse(response);
    }

    void onResponseCreated(client_server_protocol::Response* response) override
    {
        if constexpr (!std::is_void_v<decltype(this->reply(std::declval<const Reply&>()))>) {
            Handler::onResponseCreated(response);
        } else {
            std::unique_ptr<client_server_protocol::Response> owned(response);
            this->deleteLater();
            if (!this->context())
                return;
            if (const Reply* typed = responseAs<Reply>(response))
                this->reply(*typed);
            else
                this->sendReply(Handler::toHttpJsonResponse(*response));
        }
    }
};

} // namespace http_request_processor_impl
