#include "RoomDisplayName.h"

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <persistent_data_entities/Room.h>

#if __has_include(<network_message_processor/impl/RoomsDisplayNamesWatcher.h>)
#include <network_message_processor/impl/RoomsDisplayNamesWatcher.h>
#define KORVEL_HAVE_ROOMS_DISPLAY_NAMES_WATCHER 1
#endif

namespace http_request_processor_impl
{

QString roomDisplayName(Engine* engine, qint64 roomId, qint64 viewerUserId)
{
#ifdef KORVEL_HAVE_ROOMS_DISPLAY_NAMES_WATCHER
    return RoomsDisplayNamesWatcher::instance(engine)->roomDisplayName(roomId, viewerUserId);
#else
    Q_UNUSED(viewerUserId);
    return engine->roomEngine()->findRoomByRoomId(roomId).roomName();
#endif
}

} // namespace http_request_processor_impl
