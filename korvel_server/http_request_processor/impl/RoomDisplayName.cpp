/*
 * Passes the room and the viewer to the engine's RoomsDisplayNamesWatcher and returns its answer,
 * keeping no title here.
 */
#include "RoomDisplayName.h"

#include <network_message_processor/impl/RoomsDisplayNamesWatcher.h>

namespace http_request_processor_impl
{

QString roomDisplayName(Engine* engine, qint64 roomId, qint64 viewerUserId)
{
    return RoomsDisplayNamesWatcher::instance(engine)->roomDisplayName(roomId, viewerUserId);
}

} // namespace http_request_processor_impl
