/*
 * Answers whether a user may delete a message by applying the rule for updating it. The static
 * decide() only turns the id into a message and hands that to UpdateTextMessagePermissionWatcher,
 * so any change to the update rule changes deletion as well.
 */
#include "DeleteTextMessagePermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <permission_watchers/UpdateTextMessagePermissionWatcher.h>
#include <persistent_data_entities/TextMessage.h>

DeleteTextMessagePermissionWatcher::DeleteTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    updatePermission();
}

PermissionWatcher* DeleteTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new DeleteTextMessagePermissionWatcher(m_textMessageId, m_requesterUserId, m_engine, parent);
}

Permission DeleteTextMessagePermissionWatcher::determinePermission() const
{
    return decide(m_textMessageId, m_requesterUserId, m_engine);
}

Permission DeleteTextMessagePermissionWatcher::decide(qint64 textMessageId, qint64 requesterUserId, Engine* engine)
{
    const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (message.isNull())
        return denied(EngineErrorText::textMessageNotFound(textMessageId));
    // The result is returned unchanged, so a denial text comes from the update rule.
    // CreateAttachmentForExistingTextMessagePermissionWatcher uses the same method but puts its
    // own text in its place.
    return UpdateTextMessagePermissionWatcher::decideForMessage(message, requesterUserId, engine);
}
