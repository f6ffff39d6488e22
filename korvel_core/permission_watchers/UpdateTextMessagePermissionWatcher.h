#pragma once

// Decides changing a text message, optionally to another type: a new type must differ from the
// message's and be creatable in its room (issues and meetings); then an Active administrator or
// the room's moderator, or the author within his effective canEditOrDeleteOwnTextMessages (main
// thread or discussion, as the message is).

#include <permission_watchers/PermissionWatcherOf.h>

#include <persistent_data_entities/TextMessageType.h>

#include <optional>

class TextMessage;

class UpdateTextMessagePermissionWatcher
    : public PermissionWatcherOf<UpdateTextMessagePermissionWatcher,
                                 void(qint64 textMessageId, std::optional<TextMessageType> newTextMessageType)>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    // No change of type asked.
    UpdateTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr)
        : PermissionWatcherOf(textMessageId, std::nullopt, requesterUserId, engine, parent)
    {}

    static Permission decide(qint64 textMessageId, std::optional<TextMessageType> newTextMessageType,
                             qint64 requesterUserId, Engine* engine);
    // The steps after the type for a message already found: administrator or moderator, author,
    // else "Requester is not the owner of this text message". Deleting decides the same way.
    static Permission decideForMessage(const TextMessage& textMessage, qint64 requesterUserId, Engine* engine);
};
