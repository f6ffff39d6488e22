#include <persistent_data_entities/TextMessageSet.h>

#include <persistent_data_entities/EntitySetUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

#include <QStringList>

namespace
{
qint64 keyOf(const TextMessage& textMessage)
{
    return textMessage.textMessageId();
}
}

TextMessageSet::TextMessageSet(const QList<TextMessage>& textMessages) : m_list(textMessages)
{
    EntitySetUtil::normalize(m_list, keyOf);
}

void TextMessageSet::insertOrReplace(const TextMessage& textMessage)
{
    EntitySetUtil::insertOrReplace(m_list, keyOf, textMessage);
}

QString TextMessageSet::toString() const
{
    QStringList texts;
    texts.reserve(m_list.size());
    for (const TextMessage& textMessage : m_list)
        texts.append(textMessage.toString());
    return KORVEL_SHORT_CLASS_NAME + QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
