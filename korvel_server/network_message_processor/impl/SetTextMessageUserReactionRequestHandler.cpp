/*
 * Passes the requester's reaction to the shared message update helper as a callback and wraps the
 * helper's result in the response.
 */
#include "SetTextMessageUserReactionRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <engine/EngineErrorText.h>
#include <network_message_processor/impl/updateTextMessageProperty.h>
#include <persistent_data_entities/TextMessage.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetTextMessageUserReactionRequestHandler::handle()
{
    const QString reaction = m_request.reactionUnicodeText();
    const qint64 requester = userId();
    // The callback refers to the local variables reaction and requester, so it must run before
    // handle() returns and must not be stored for later.
    return new SetTextMessageUserReactionResponse(
        m_request.requestId(),
        updateTextMessageProperty(korvelServer(), m_request.textMessageId(), requester,
                                  EngineErrorText::textMessageNotFound(m_request.textMessageId()),
                                  TextMessageStamp::LastModifiedOnly, [&](TextMessage& textMessage) {
                                      // Filed under the id of the requester, which comes from
                                      // userId() and not from the request, so a client cannot name
                                      // another user here.
                                      textMessage.properties().textMessageUserReactions().setReaction(requester,
                                                                                                      reaction);
                                  }));
}

KORVEL_REQUEST_HANDLER(SetTextMessageUserReactionRequest)

} // namespace network_message_processor_impl
