/*
 * Checks the user container as a list kept in ascending order of user id with one entry per id.
 * Small table-driven tests cover building, inserting, replacing, finding, removing and filtering
 * at the edges of the list. A long random run then repeats the changes on a std::map, which has
 * the same order and uniqueness, and compares the two. The helper user() derives its default name
 * and its times from the id, so a differing name reveals which copy of a user survived.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/UserSet.h>

#include <QRandomGenerator>
#include <QTest>

#include <map>

namespace
{
// The name tells copies with the same id apart.
User user(qint64 userId, const QString& name = QString(), bool isAdmin = false)
{
    // An empty name becomes "u" plus the id: user(7) is named "u7" with the times 1007 and 2007.
    return User(userId, name.isEmpty() ? QStringLiteral("u%1").arg(userId) : name, QString(), UserStatus::Active,
                isAdmin, UserProperties(), 1000 + userId, 2000 + userId);
}

// Keeps the list order, so comparing the result checks sorting as well as content.
QList<qint64> idsOf(const UserSet& set)
{
    QList<qint64> ids;
    for (const User& u : set.list())
        ids.append(u.userId());
    return ids;
}
}

class tst_UserSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void construction_data()
    {
        QTest::addColumn<QList<qint64>>("input");
        QTest::addColumn<QList<qint64>>("ids");

        QTest::newRow("empty") << QList<qint64>{} << QList<qint64>{};
        // Six users go in and four remain: the second 7 and the second 9 are dropped and the rest
        // is sorted.
        QTest::newRow("descending with repeats") << QList<qint64>{9, 7, 7, 3, 9, 1} << QList<qint64>{1, 3, 7, 9};
        QTest::newRow("already sorted") << QList<qint64>{1, 2, 3} << QList<qint64>{1, 2, 3};
        // Ids sort as signed numbers and 0 is an ordinary key, so -2 comes before 0.
        QTest::newRow("negative and null key") << QList<qint64>{5, -2, 0} << QList<qint64>{-2, 0, 5};
    }
    void construction()
    {
        QFETCH(QList<qint64>, input);
        QFETCH(QList<qint64>, ids);
        QList<User> users;
        for (qint64 id : input)
            users.append(user(id));
        const QList<User> copy = users;
        const UserSet set(users);
        QCOMPARE(idsOf(set), ids);
        QCOMPARE(set.size(), ids.size());
        QCOMPARE(set.userIds().values(), ids);
        QCOMPARE(users.size(), copy.size()); // the caller's list is left as it was
    }

    void insertOrReplace_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QList<qint64>>("ids");
        // "at" is the index where the new or replaced user must sit afterwards.
        QTest::addColumn<qint64>("at");

        // The set holds 10, 20, 30.
        QTest::newRow("below all: front") << qint64(5) << QList<qint64>{5, 10, 20, 30} << qint64(0);
        QTest::newRow("above all: appended") << qint64(40) << QList<qint64>{10, 20, 30, 40} << qint64(3);
        QTest::newRow("between") << qint64(25) << QList<qint64>{10, 20, 25, 30} << qint64(2);
        // An id equal to the last one must replace it; treating it as an append would leave two
        // entries for 30.
        QTest::newRow("replaces the last") << qint64(30) << QList<qint64>{10, 20, 30} << qint64(2);
        QTest::newRow("replaces the first") << qint64(10) << QList<qint64>{10, 20, 30} << qint64(0);
        QTest::newRow("replaces in the middle") << qint64(20) << QList<qint64>{10, 20, 30} << qint64(1);
    }
    void insertOrReplace()
    {
        QFETCH(qint64, userId);
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, at);
        UserSet set(QList<User>{user(10), user(20), user(30)});
        // Taken before the change, to show that an insert into one set does not reach a copy made
        // earlier.
        const UserSet before = set;
        set.insertOrReplace(user(userId, QStringLiteral("new")));
        QCOMPARE(idsOf(set), ids);
        // Looks the user up by index and then by id: the first proves the position, the second
        // that the search finds the new copy and not the old one.
        QCOMPARE(set.list().at(at).userName(), QStringLiteral("new"));
        QCOMPARE(set.findUserByUserId(userId).userName(), QStringLiteral("new"));
        QCOMPARE(idsOf(before), (QList<qint64>{10, 20, 30})); // a copy keeps the old contents
    }

    void findAndRemove()
    {
        UserSet set;
        QVERIFY(set.findUserByUserId(1).isNull());
        set.insertOrReplace(user(1));
        set.insertOrReplace(User()); // a null user, key 0
        // A null result would also come back if nothing were stored under 0, so the size of 2 is
        // what proves that the null user takes a place.
        QVERIFY(set.findUserByUserId(0).isNull());
        QCOMPARE(set.size(), 2);
        QCOMPARE(set.findUserByUserId(1).userName(), QStringLiteral("u1"));
        QVERIFY(set.findUserByUserId(2).isNull());
        // Removing an id that is not in the set changes nothing.
        set.removeByUserId(2);
        QCOMPARE(set.size(), 2);
        set.removeByUserId(0);
        set.removeByUserId(1);
        QCOMPARE(set.size(), 0);
        QCOMPARE(set.toString(), QStringLiteral("UserSet[]"));
    }

    void filters()
    {
        // Given out of order on purpose: the filter results below must come out ascending,
        // whatever the input order was.
        const UserSet set(QList<User>{user(7, {}, true), user(3), user(5, {}, true), user(9)});
        QCOMPARE(idsOf(set.usersByAdminRole(true)), (QList<qint64>{5, 7}));
        QCOMPARE(idsOf(set.usersByAdminRole(false)), (QList<qint64>{3, 9}));
        // The id 100 has no user and is skipped without leaving an empty entry.
        QCOMPARE(idsOf(set.usersByUserIds(FlatSet<qint64>{9, 3, 100})), (QList<qint64>{3, 9}));
        QCOMPARE(set.usersByUserIds(FlatSet<qint64>{100, 200}).size(), 0);
        QCOMPARE(set.usersByUserIds(FlatSet<qint64>()).size(), 0);
        QCOMPARE(set.toString(), QStringLiteral("UserSet[3, 5, 7, 9]"));
        QCOMPARE(UserSet(QList<User>{user(-4)}).toString(), QStringLiteral("UserSet[-4]"));
    }

    // Random inserts, replacements and removals on a large set against an ordered map.
    void largeSetMatchesAnOrderedMap()
    {
        // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
        QRandomGenerator random(20240611);
        std::map<qint64, QString> model;
        QList<User> initial;
        for (int i = 0; i < 20000; ++i) {
            const qint64 id = random.bounded(30000);
            initial.append(user(id));
            // emplace keeps the first entry for a repeated id. Copies of one id have equal names
            // at this stage, so it does not matter which of them the set keeps.
            model.emplace(id, QStringLiteral("u%1").arg(id));
        }
        UserSet set(initial);
        for (int i = 0; i < 20000; ++i) {
            const qint64 id = random.bounded(30000);
            // About one step in three removes, often an id that is absent; the others insert or
            // replace.
            if (random.bounded(3) == 0) {
                set.removeByUserId(id);
                model.erase(id);
            } else {
                const QString name = QStringLiteral("v%1").arg(i);
                set.insertOrReplace(user(id, name));
                model[id] = name;
            }
        }
        // Compared first because a failed QCOMPARE leaves the function, so the index in the loop
        // below cannot run past the list.
        QCOMPARE(set.size(), qsizetype(model.size()));
        qsizetype i = 0;
        // The map iterates in ascending id order, so its n-th entry must match the n-th element of
        // the set.
        for (const auto& [id, name] : model) {
            const User& element = set.list().at(i++);
            QCOMPARE(element.userId(), id);
            // Names starting with "v" come from the insert loop; for these the set must hold the
            // name written last.
            if (!name.startsWith(QLatin1Char('u')))
                QCOMPARE(element.userName(), name);
        }
    }
};

KORVEL_TEST_CLASS(tst_UserSet)
#include "tst_userset.moc"
