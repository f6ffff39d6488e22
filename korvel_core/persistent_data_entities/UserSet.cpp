/*
 * Keeps users in a list ordered by id and leaves finding, inserting and removing to EntitySetUtil,
 * with userKey as the shared sort key. The list constructor normalizes its input first, so the
 * other methods start from an ordered list. The filters build new sets, search builds one in rank
 * order, and the two blanking methods edit users in place without changing their ids, so the order
 * stays valid.
 */
#include <persistent_data_entities/UserSet.h>

#include <persistent_data_entities/EntitySetUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

#include <algorithm>

namespace
{
qint64 userKey(const User& user)
{
    return user.userId();
}
}

UserSet::UserSet(const QList<User>& users) : m_list(users)
{
    EntitySetUtil::normalize(m_list, userKey);
}

User UserSet::findUserByUserId(qint64 userId) const
{
    return EntitySetUtil::find(m_list, userKey, userId);
}

void UserSet::insertOrReplace(const User& user)
{
    EntitySetUtil::insertOrReplace(m_list, userKey, user);
}

void UserSet::removeByUserId(qint64 userId)
{
    EntitySetUtil::remove(m_list, userKey, userId);
}

FlatSet<qint64> UserSet::userIds() const
{
    return EntitySetUtil::ids(m_list, userKey);
}

UserSet UserSet::usersByAdminRole(bool isAdmin) const
{
    // On a set in id order, each insert lands at the end of the result.
    UserSet result;
    for (const User& user : m_list) {
        if (user.isAdmin() == isAdmin)
            result.insertOrReplace(user);
    }
    return result;
}

UserSet UserSet::usersByUserIds(const FlatSet<qint64>& userIds) const
{
    return UserSet(EntitySetUtil::withIdsIn(m_list, userKey, userIds));
}

UserSet UserSet::search(const QString& text, int maxCount) const
{
    const QString trimmed = text.trimmed();
    // An empty text would be found at position 0 of every name and match all users, so it gives an
    // empty set instead.
    if (maxCount <= 0 || trimmed.isEmpty())
        return {};

    // Holds an index into m_list, so that sorting moves two numbers and not whole users.
    struct Candidate
    {
        qsizetype position;
        qsizetype index;
    };
    QList<Candidate> candidates;
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        const User& user = m_list.at(i);
        qsizetype position = user.userName().indexOf(trimmed, 0, Qt::CaseInsensitive);
        // The display name counts only when the user name has no match, even if it would rank
        // better: for "an", user name "jordan" gives 4 although display name "Anna" would give 0.
        if (position < 0)
            position = user.displayName().indexOf(trimmed, 0, Qt::CaseInsensitive);
        if (position >= 0)
            candidates.append({position, i});
    }
    // Stable, so equal positions keep ascending userId order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.position < b.position; });

    // The list is filled directly because the list constructor and insertOrReplace would put the
    // users back into id order and lose the ranking.
    UserSet ranked;
    const qsizetype count = std::min<qsizetype>(maxCount, candidates.size());
    ranked.m_list.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        ranked.m_list.append(m_list.at(candidates.at(i).index));
    return ranked;
}

void UserSet::removePasswordHashes()
{
    // Looping over the non-const list detaches it, so other copies of this set keep their hashes.
    for (User& user : m_list) {
        if (!user.isNull())
            user.setPasswordHash(QString());
    }
}

void UserSet::clearPersonalDetailsExcept(const QList<qint64>& userIds)
{
    for (User& user : m_list) {
        if (user.isNull() || userIds.contains(user.userId()))
            continue;
        // Edits a copy and sets it back whole, so a property not blanked here is carried over. A
        // new personal field must be added to this list to be removed.
        UserProperties properties = user.properties();
        properties.setTitle(QString());
        properties.setFirstName(QString());
        properties.setMiddleName(QString());
        properties.setLastName(QString());
        properties.setNickname(QString());
        properties.setDateOfBirth(QDate());
        properties.setJobTitle(QString());
        properties.setJobDepartment(QString());
        properties.setJobDescription(QString());
        properties.setPhoneNumbers({});
        properties.setEmailAddress(QString());
        properties.setSocialProfileUrls({});
        properties.setPostalAddresses({});
        user.setProperties(properties);
    }
}

QString UserSet::toString() const
{
    return EntitySetUtil::toString(KORVEL_SHORT_CLASS_NAME, m_list,
                                  [](const User& user) { return QString::number(user.userId()); });
}
