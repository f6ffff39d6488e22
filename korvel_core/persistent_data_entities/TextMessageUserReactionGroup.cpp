/*
 * Keeps reactions ordered by time, oldest first, and takes the group's text from the first entry.
 * The constructor sorts once; adding and taking preserve that order.
 */
#include <persistent_data_entities/TextMessageUserReactionGroup.h>

#include <algorithm>

TextMessageUserReactionGroup::TextMessageUserReactionGroup(const QList<TextMessageUserReaction>& entries)
{
    m_entries.reserve(entries.size());
    for (const TextMessageUserReaction& entry : entries) {
        if (!entry.isNull())
            m_entries.append(entry);
    }
    // The sort is stable, so among equal times the input order decides which entry supplies
    // text().
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
        return a.reactionUtcMillis() < b.reactionUtcMillis();
    });
}

QString TextMessageUserReactionGroup::text() const
{
    return m_entries.isEmpty() ? QString() : m_entries.constFirst().reactionUnicodeText();
}

void TextMessageUserReactionGroup::add(const TextMessageUserReaction& entry)
{
    // Removal comes before the search, since it shifts positions. With times 100, 200 and 300, the
    // first user reacting again at 250 gives 200, 250, 300.
    m_entries.removeIf([&](const auto& e) { return e.userId() == entry.userId(); });
    const auto at = std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const auto& e) {
        return e.reactionUtcMillis() >= entry.reactionUtcMillis();
    });
    m_entries.insert(at - m_entries.cbegin(), entry);
}

TextMessageUserReaction TextMessageUserReactionGroup::take(qint64 userId)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).userId() == userId)
            return m_entries.takeAt(i);
    }
    return {};
}
