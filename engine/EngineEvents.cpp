/*
 * Defines toString for the concrete event classes through one shared template. A call goes from
 * the class's toString to EngineEventText::of, which visits the fields in row order and lets each
 * field's codec write to the builder.
 */
#include <engine/EngineEvents.h>

#include <qtaux_core/prime/ToStringBuilder.h>

// The debug texts of the events, from their field lists.
struct EngineEventText
{
    // The events keep forEachField private and befriend this struct by its global name, so moving
    // it into a namespace would break the access.
    template <typename Event>
    static QString of(const Event& event)
    {
        ToStringBuilder builder(event.type().name());
        // Runs once per row of the field list; for UserDeletedEngineEvent that is userId,
        // deletedAttachmentIds, then usersToNotify. The codec argument matters only for its type,
        // whose static show is called.
        Event::forEachField(event, [&](const auto& value, auto codec, const char* label) {
            decltype(codec)::show(builder, label, value);
        });
        return builder.toString();
    }
};

// Expanded per class because *this must have the concrete type: the template then finds that
// class's own forEachField, which the EngineEvent base does not have.
#define KORVEL_ENGINE_EVENT_TEXT(Name)                                                             \
    QString Name::toString() const                                                                 \
    {                                                                                              \
        return EngineEventText::of(*this);                                                         \
    }
// Each class declared in EngineEvents.h needs one line here, or its toString stays undefined and
// linking fails; the order of the lines has no effect.
KORVEL_ENGINE_EVENT_TEXT(UserCreatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(UserUpdatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(UserDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(UserPictureChangedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(UserPictureDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(RoomCreatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(RoomUpdatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(RoomDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(ChatHistoryClearedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(UserToRoomRelationCreatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(UserToRoomRelationUpdatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(UserToRoomRelationDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(TextMessagesCreatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(TextMessagesUpdatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(TextMessageDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(TextMessagesMarkedAsReadEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentCreatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentUpdatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentUploadTaskCreatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentUploadTaskUpdatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentUploadTaskDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentDownloadTaskCreatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentDownloadTaskUpdatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(AttachmentDownloadTaskDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(LocalDataItemCreatedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(LocalDataItemDeletedEngineEvent)
KORVEL_ENGINE_EVENT_TEXT(ServerPropertyChangedEngineEvent)
