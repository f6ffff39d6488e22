#pragma once

// Decides writing a new text message into a room (a post, or a reply in a discussion): an issue
// or a meeting must be creatable there first; then the effective canSendTextMessages of the main
// thread or the discussion. A non-member has no permission in the room.

#include <permission_watchers/PermissionWatcher.h>

#include <persistent_data_entities/TextMessageType.h>

class CreateTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);
    CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion, TextMessageType textMessageType,
                                       qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, bool inDiscussion, TextMessageType textMessageType, qint64 requesterUserId,
                             Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
    const bool m_inDiscussion;
    const TextMessageType m_textMessageType;
};
