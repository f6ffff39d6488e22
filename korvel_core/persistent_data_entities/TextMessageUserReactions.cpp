#include <persistent_data_entities/TextMessageUserReactions.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDateTime>
#include <QDebug>

#include <algorithm>

void TextMessageUserReactions::setReaction(qint64 userId, const QString& reactionUnicodeText)
{
    setReaction(userId, reactionUnicodeText, QDateTime::currentMSecsSinceEpoch());
}

void TextMessageUserReactions::setReaction(qint64 userId, const QString& reactionUnicodeText, qint64 reactionUtcMillis)
{
    if (userId < 0)
        return;
    if (reactionUnicodeText.isEmpty()) {
        if (!takeUserReaction(userId).isNull())
            normalize();
        return;
    }
    const TextMessageUserReaction taken = takeUserReaction(userId);
    if (!taken.isNull() && taken.reactionUnicodeText() == reactionUnicodeText) {
        normalize();
        return;
    }
    addReaction(TextMessageUserReaction(reactionUnicodeText, userId, reactionUtcMillis));
    normalize();
}

TextMessageUserReaction TextMessageUserReactions::takeUserReaction(qint64 userId)
{
    for (TextMessageUserReactionGroup& group : m_groups) {
        TextMessageUserReaction taken = group.take(userId);
        if (!taken.isNull())
            return taken;
    }
    return {};
}

void TextMessageUserReactions::addReaction(const TextMessageUserReaction& entry)
{
    for (TextMessageUserReactionGroup& group : m_groups) {
        if (group.text() == entry.reactionUnicodeText()) {
            group.add(entry);
            return;
        }
    }
    m_groups.append(TextMessageUserReactionGroup({entry}));
}

void TextMessageUserReactions::normalize()
{
    m_groups.removeIf([](const TextMessageUserReactionGroup& group) { return group.isEmpty(); });
    std::stable_sort(m_groups.begin(), m_groups.end(), [](const auto& a, const auto& b) {
        return a.size() > b.size();
    });
}

TextMessageUserReactions TextMessageUserReactions::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    TextMessageUserReactions result;
    const qint32 groupCount = reader.readInt32();
    for (qint32 i = 0; i < groupCount && !reader.hasError(); ++i) {
        const QString text = reader.readString();
        const qint32 entryCount = reader.readInt32();
        if (reader.hasError())
            break;
        QList<TextMessageUserReaction> entries;
        for (qint32 j = 0; j < entryCount; ++j) {
            const qint64 userId = reader.readInt64();
            const qint64 reactionUtcMillis = reader.readInt64();
            if (reader.hasError())
                break;
            entries.append(TextMessageUserReaction(text, userId, reactionUtcMillis));
        }
        if (reader.hasError())
            break;
        result.m_groups.append(TextMessageUserReactionGroup(entries));
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return result;
}

QByteArray TextMessageUserReactions::toByteArray() const
{
    if (m_groups.isEmpty())
        return {};
    ArgList args;
    args.append(qint32(m_groups.size()));
    for (const TextMessageUserReactionGroup& group : m_groups) {
        // An empty group (only in values read from bytes) has no text and is written with an empty one.
        args.append(group.text());
        args.append(qint32(group.size()));
        for (const TextMessageUserReaction& entry : group.entries()) {
            args.append(entry.userId());
            args.append(entry.reactionUtcMillis());
        }
    }
    return args.toByteArray();
}
