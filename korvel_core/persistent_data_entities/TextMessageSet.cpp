/*
 * Keeps messages sorted and unique by id through the EntitySetUtil helpers, which get
 * textMessageKey to find a message's id.
 */
#include <persistent_data_entities/TextMessageSet.h>

#include <persistent_data_entities/EntitySetUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace
{
qint64 textMessageKey(const TextMessage& textMessage)
{
    return textMessage.textMessageId();
}
}

TextMessageSet::TextMessageSet(const QList<TextMessage>& textMessages) : m_list(textMessages)
{
    // Without this step the ascending order would hold only for callers who pass a sorted list.
    EntitySetUtil::normalize(m_list, textMessageKey);
}

void TextMessageSet::insertOrReplace(const TextMessage& textMessage)
{
    EntitySetUtil::insertOrReplace(m_list, textMessageKey, textMessage);
}

QString TextMessageSet::toString() const
{
    return EntitySetUtil::toString(KORVEL_SHORT_CLASS_NAME, m_list,
                                  [](const TextMessage& textMessage) { return textMessage.toString(); });
}
