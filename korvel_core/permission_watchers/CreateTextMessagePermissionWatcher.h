#pragma once

// Decides writing a new text message into a room (a post, or a reply in a discussion): an issue
// or a meeting must be creatable there first; then the effective canSendTextMessages of the main
// thread or the discussion. A non-member has no permission in the room.

#include <permission_watchers/PermissionWatcherOf.h>

#include <persistent_data_entities/TextMessageType.h>

class CreateTextMessagePermissionWatcher
    : public PermissionWatcherOf<CreateTextMessagePermissionWatcher,
                                 void(qint64 roomId, bool inDiscussion, TextMessageType textMessageType)>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    // A Regular message.
    CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr)
        : PermissionWatcherOf(roomId, inDiscussion, TextMessageType::Regular, requesterUserId, engine, parent)
    {}

    static Permission decide(qint64 roomId, bool inDiscussion, TextMessageType textMessageType, qint64 requesterUserId,
                             Engine* engine);
};
