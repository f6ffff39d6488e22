#include <persistent_data_entities/UserSet.h>

#include <persistent_data_entities/EntitySetUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace
{
qint64 keyOf(const User& user)
{
    return user.userId();
}
}

UserSet::UserSet(const QList<User>& users) : m_list(users)
{
    EntitySetUtil::normalize(m_list, keyOf);
}

User UserSet::findUserByUserId(qint64 userId) const
{
    return EntitySetUtil::find(m_list, keyOf, userId);
}

void UserSet::insertOrReplace(const User& user)
{
    EntitySetUtil::insertOrReplace(m_list, keyOf, user);
}

void UserSet::removeByUserId(qint64 userId)
{
    EntitySetUtil::remove(m_list, keyOf, userId);
}

FlatSet<qint64> UserSet::userIds() const
{
    FlatSet<qint64> ids;
    for (const User& user : m_list)
        ids.insert(user.userId());
    return ids;
}

UserSet UserSet::usersByAdminRole(bool isAdmin) const
{
    UserSet result;
    for (const User& user : m_list) {
        if (user.isAdmin() == isAdmin)
            result.insertOrReplace(user);
    }
    return result;
}

UserSet UserSet::usersByUserIds(const FlatSet<qint64>& userIds) const
{
    QList<User> matching;
    for (const User& user : m_list) {
        if (userIds.contains(user.userId()))
            matching.append(user);
    }
    return UserSet(matching);
}

QString UserSet::toString() const
{
    QString text = KORVEL_SHORT_CLASS_NAME + QLatin1Char('[');
    for (qsizetype i = 0; i < m_list.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += QString::number(m_list.at(i).userId());
    }
    return text + QLatin1Char(']');
}
