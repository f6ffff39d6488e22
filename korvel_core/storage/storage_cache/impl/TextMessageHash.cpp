#include <storage_cache/impl/TextMessageHash.h>

#include <storage/TextMessageDao.h>

namespace storage_cache_impl
{
TextMessageHash::TextMessageHash(TextMessageDao* textMessageDao) : m_textMessageDao(textMessageDao), m_hash(Capacity)
{
}

TextMessage TextMessageHash::findTextMessageByTextMessageId(qint64 textMessageId)
{
    TextMessage textMessage;
    if (m_hash.find(textMessageId, &textMessage))
        return textMessage;
    textMessage = m_textMessageDao->findTextMessageByTextMessageId(textMessageId);
    if (!textMessage.isNull())
        m_hash.insert(textMessageId, textMessage);
    return textMessage;
}

TextMessageSet TextMessageHash::selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds)
{
    QList<TextMessage> found;
    found.reserve(textMessageIds.size());
    for (const qint64 textMessageId : textMessageIds) {
        const TextMessage textMessage = findTextMessageByTextMessageId(textMessageId);
        if (!textMessage.isNull())
            found.append(textMessage);
    }
    return TextMessageSet(found);
}

void TextMessageHash::remove(qint64 textMessageId)
{
    m_hash.remove(textMessageId);
}

void TextMessageHash::onTextMessageInsertedOrDeleted(const TextMessage& textMessage)
{
    remove(textMessage.textMessageId());
}

void TextMessageHash::onTextMessageUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage)
{
    remove(oldTextMessage.textMessageId());
    remove(newTextMessage.textMessageId());
}

void TextMessageHash::clear()
{
    m_hash.clear();
}
}
