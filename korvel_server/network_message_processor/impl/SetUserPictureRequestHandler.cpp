/*
 * Checks that the user named in the request exists, then either deletes or stores the picture
 * depending on whether data was sent.
 */
#include "SetUserPictureRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <persistent_data_entities/User.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetUserPictureRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    // Tested ahead of both branches, so an unknown user id gets an error for a removal too and no
    // picture is stored without a user.
    if (engine->userEngine()->findUserByUserId(m_request.userId()).isNull())
        return new client_server_protocol::SetUserPictureResponse(
            m_request.requestId(),
            client_server_protocol::ResponseError::commonError(EngineErrorText::userNotFound(m_request.userId())));
    // Empty data is the only sign of a removal; the picture properties sent with it are then
    // ignored.
    if (m_request.userPictureData().isEmpty())
        engine->userPictureEngine()->deleteUserPicture(m_request.userId());
    else
        engine->userPictureEngine()->setUserPicture(m_request.userId(), m_request.userPictureData(),
                                                    m_request.userPictureProperties());
    return new client_server_protocol::SetUserPictureResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetUserPictureRequest)

} // namespace network_message_processor_impl
