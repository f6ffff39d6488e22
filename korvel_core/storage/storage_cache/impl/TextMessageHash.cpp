#include <storage_cache/impl/TextMessageHash.h>

#include <storage/TextMessageDao.h>

namespace storage_cache_impl
{
TextMessageHash::TextMessageHash(TextMessageDao* textMessageDao) : m_textMessageDao(textMessageDao), m_hash(Capacity)
{
}

TextMessage TextMessageHash::findTextMessageByTextMessageId(qint64 textMessageId)
{
    return m_hash.findOrRead(textMessageId,
                             [this](qint64 id) { return m_textMessageDao->findTextMessageByTextMessageId(id); });
}

TextMessageSet TextMessageHash::selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds)
{
    return TextMessageSet(m_hash.findOrReadAll(
        textMessageIds, [this](qint64 id) { return m_textMessageDao->findTextMessageByTextMessageId(id); }));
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
