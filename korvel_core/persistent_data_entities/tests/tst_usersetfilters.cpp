/*
 * Checks the operations that prepare users for sending: ranked text search, clearing personal
 * details and removing password hashes. Search returns whole users, hash included, so a caller has
 * to strip the result afterwards. Both stripping methods change the set they are called on, and
 * the tests make sure that the set it was copied or filtered from keeps its data. The last test
 * runs the steps together and scans the output for traces of the stored hashes.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/UserSet.h>

#include <QTest>

namespace
{
// The stored hash text is derived from the user name, so user "a" holds "stored-a" and a later
// check can tell whose hash it sees.
User namedUser(qint64 userId, const QString& userName, const QString& nickname = {}, const QString& firstName = {},
          const QString& lastName = {})
{
    UserProperties properties;
    properties.setNickname(nickname);
    properties.setFirstName(firstName);
    properties.setLastName(lastName);
    return User(userId, userName, "stored-" + userName, UserStatus::Active, false, properties, 1000 + userId,
                2000 + userId);
}

// Keeps the list order, which for a search result is the ranking.
QStringList userNames(const UserSet& users)
{
    QStringList names;
    for (const User& u : users.list())
        names.append(u.userName());
    return names;
}

// Fills the personal fields that the clearing test looks at, since a field left empty here would
// pass that test without being cleared. The seed goes only into the first name.
UserProperties fullProfile(qint64 seed)
{
    UserProperties p;
    p.setTitle("Dr");
    p.setFirstName("First" + QString::number(seed));
    p.setMiddleName("Middle");
    p.setLastName("Last");
    p.setNickname("Nick");
    p.setDateOfBirth(QDate(1990, 1, 1));
    p.setJobTitle("Engineer");
    p.setJobDepartment("R&D");
    p.setJobDescription("Builds things");
    p.setPhoneNumbers({"+1 555 0100", "+1 555 0101"});
    p.setEmailAddresses({"a@example.com", "b@example.com"});
    p.setSocialProfileUrls({"https://example.com/a"});
    p.setPostalAddresses({"1 Main St"});
    // The permissions are changed in a local object, so they have to be set back into the
    // properties to take effect.
    GlobalPermissions permissions = p.personalGlobalPermissions();
    permissions.setCanChangePassword(PermissionState::Denied);
    p.setPersonalGlobalPermissions(permissions);
    p.setIsUserForcedToChangeItsPassword(true);
    p.setIsUserFromDirectoryServer(true);
    return p;
}
}

class TestUserSetFilters : public QObject
{
    Q_OBJECT

private slots:
    void search_data()
    {
        QTest::addColumn<UserSet>("users");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QStringList>("expected");

        // "ann" starts at position 0 in "Ann", 1 in "hannah" and 2 in "joanna", so the expected
        // order has the ids 1, 3, 2. A search result is therefore ordered by rank and not by id as
        // a newly built set is.
        const UserSet names(
            QList<User>{namedUser(1, "Ann"), namedUser(2, "joanna"), namedUser(3, "hannah"), namedUser(4, "bob")});
        // White space around the search text is trimmed before matching.
        QTest::newRow("ranked by position") << names << "  ann \t" << 5 << QStringList{"Ann", "hannah", "joanna"};
        QTest::newRow("any case") << names << "ANN" << 5 << QStringList{"Ann", "hannah", "joanna"};
        QTest::newRow("cut to maxCount") << names << "ann" << 2 << QStringList{"Ann", "hannah"};
        QTest::newRow("no match") << names << "zed" << 5 << QStringList{};
        // Text that is empty after trimming matches nobody, instead of being found at position 0
        // in each name.
        QTest::newRow("white space only") << names << " \t\n" << 5 << QStringList{};
        QTest::newRow("empty text") << names << "" << 5 << QStringList{};
        // A limit of zero or below gives an empty result.
        QTest::newRow("maxCount 0") << names << "ann" << 0 << QStringList{};
        QTest::newRow("negative maxCount") << names << "ann" << -1 << QStringList{};

        const UserSet nicknames(QList<User>{namedUser(1, "u1", "  xxbo"), namedUser(2, "bo2"),
                                            namedUser(3, "u3", QString(), "Jim", "Bolt"), namedUser(4, "u4x", "  ")});
        // u1's display name is the trimmed nickname "xxbo" (position 2); u3's is "Jim Bolt" (4).
        QTest::newRow("nickname and full name") << nicknames << "bo" << 5 << QStringList{"bo2", "u1", "u3"};
        // User 1 matches at position 2 in the user name and at 0 in the nickname. The user name
        // counts if it matches at all, so "xab" with position 1 comes first.
        QTest::newRow("user name wins over display name")
            << UserSet(QList<User>{namedUser(1, "xxab", "ab"), namedUser(2, "xab")}) << "ab" << 5 << QStringList{"xab", "xxab"};

        QList<User> eight;
        // The ids rise while the positions fall, so the best match is the last user, 17. Taking
        // the first five by id and sorting them afterwards would give a wrong result.
        for (int i = 0; i < 8; ++i)
            eight.append(namedUser(10 + i, QString(7 - i, 'x') + "key")); // positions 7 down to 0
        QTest::newRow("five best of eight") << UserSet(eight) << "key" << 5
                                            << QStringList{"key", "xkey", "xxkey", "xxxkey", "xxxxkey"};
    }

    void search()
    {
        QFETCH(UserSet, users);
        QFETCH(QString, text);
        QFETCH(int, maxCount);
        QFETCH(QStringList, expected);
        // Compares the text before and after, to show that ranking does not reorder or shorten the
        // searched set.
        const QString before = users.toString();
        QCOMPARE(userNames(users.search(text, maxCount)), expected);
        QCOMPARE(users.toString(), before);
    }

    void searchKeepsWholeUsers()
    {
        const User ann = namedUser(1, "Ann", "Annie");
        const UserSet found = UserSet(QList<User>{ann}).search("ann", 5);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.list().first(), ann);
    }

    void clearPersonalDetailsExcept()
    {
        User kept(7, "seven", "h7", UserStatus::Active, true, fullProfile(7), 1, 2);
        User cleared(8, "eight", "h8", UserStatus::Suspended, false, fullProfile(8), 3, 4);
        // The null user has id 0, which is not among the exceptions, yet it must still equal
        // User() after the call.
        UserSet users(QList<User>{kept, cleared, User()});
        users.clearPersonalDetailsExcept({7});

        QCOMPARE(users.findUserByUserId(7), kept);
        QCOMPARE(users.findUserByUserId(0), User());
        const User after = users.findUserByUserId(8);
        const UserProperties& p = after.properties();
        for (const QString& text : {p.title(), p.firstName(), p.middleName(), p.lastName(), p.nickname(),
                                    p.jobTitle(), p.jobDepartment(), p.jobDescription()})
            QVERIFY(text.isEmpty());
        QVERIFY(p.dateOfBirth().isNull());
        QVERIFY(p.phoneNumbers().isEmpty());
        // Clearing leaves one empty address here, while the phone numbers, profile links and
        // postal addresses become empty lists.
        QCOMPARE(p.emailAddresses(), QStringList{QString()});
        QVERIFY(p.socialProfileUrls().isEmpty());
        QVERIFY(p.postalAddresses().isEmpty());
        // Permissions and the two account flags are not personal details and must survive, as must
        // the fields outside the properties.
        QCOMPARE(p.personalGlobalPermissions(), fullProfile(8).personalGlobalPermissions());
        QVERIFY(p.isUserForcedToChangeItsPassword());
        QVERIFY(p.isUserFromDirectoryServer());
        QCOMPARE(after.userName(), cleared.userName());
        QCOMPARE(after.passwordHash(), cleared.passwordHash());
        QCOMPARE(after.status(), cleared.status());
        QCOMPARE(after.isAdmin(), cleared.isAdmin());
        QCOMPARE(after.createdUtcMillis(), cleared.createdUtcMillis());
        QCOMPARE(after.lastModifiedUtcMillis(), cleared.lastModifiedUtcMillis());
        // With nickname, first and last name gone, the display name falls back to the user name.
        QCOMPARE(after.displayName(), QString("eight"));
    }

    void clearPersonalDetailsOfEveryone()
    {
        UserSet users(QList<User>{User(1, "a", "", UserStatus::Active, false, fullProfile(1), 0, 0),
                                  User(2, "b", "", UserStatus::Active, false, fullProfile(2), 0, 0)});
        // No exceptions are given, so nobody is spared.
        users.clearPersonalDetailsExcept({});
        for (const User& u : users.list())
            QVERIFY(u.properties().firstName().isEmpty() && u.properties().phoneNumbers().isEmpty());
    }

    void removePasswordHashes()
    {
        const UserSet original(QList<User>{namedUser(1, "a"), namedUser(2, "b"), User()});
        // The copy is stripped while the original is kept for comparison, so the change must not
        // reach the original through shared list data.
        UserSet users = original;
        users.removePasswordHashes();
        QCOMPARE(users.size(), 3);
        QCOMPARE(users.toString(), original.toString());
        for (qsizetype i = 0; i < users.size(); ++i) {
            const User& before = original.list().at(i);
            const User& after = users.list().at(i);
            QVERIFY(after.passwordHash().isEmpty());
            // Clearing the hash must not turn the null user into a non-null one.
            QCOMPARE(after.isNull(), before.isNull());
            QCOMPARE(after.toString(), before.toString());
            QCOMPARE(after.createdUtcMillis(), before.createdUtcMillis());
            QCOMPARE(after.lastModifiedUtcMillis(), before.lastModifiedUtcMillis());
        }
        // The null user with id 0 sorts first, so index 1 is user "a".
        QCOMPARE(original.list().at(1).passwordHash(), QString("stored-a"));
    }

    void strippedForAClientHoldsNoPasswordHash()
    {
        // Must come before make(), so that the hash below is computed with this cost.
        PasswordHash::setCost({8, 1, 1});
        const QString argon2 = PasswordHash::make("correct horse");
        // The split further down relies on this format, with the salt and the digest as the last
        // two "$" parts.
        QVERIFY(argon2.startsWith("$argon2id$"));
        const QString legacy = PasswordHash::sha1Hex("battery staple");
        const QStringList stored{argon2, legacy, "plain-looking-stored-value"};
        // Every piece a leak could show: the whole texts, the PHC salt and digest, the legacy hex in
        // either case and as the bytes it encodes.
        QList<QByteArray> needles;
        for (const QString& s : stored) {
            needles.append(s.toUtf8());
            needles.append(s.toUpper().toUtf8());
        }
        const QStringList phcParts = argon2.split('$', Qt::SkipEmptyParts);
        needles.append(phcParts.at(phcParts.size() - 2).toUtf8());
        needles.append(phcParts.last().toUtf8());
        // A SHA-1 digest is 20 bytes, so this looks for the raw form of the 40 hex digits.
        needles.append(QByteArray::fromHex(legacy.toLatin1()));

        QList<User> all;
        // The ids run from 1 to 3; user 1 is the admin and holds the Argon2 hash.
        for (int i = 0; i < stored.size(); ++i)
            all.append(User(i + 1, "member" + QString::number(i), stored.at(i), UserStatus::Active, i == 0,
                            fullProfile(i), 10, 20));
        const UserSet everyone(all);

        // The user search handler's order: search, strip the hashes, then the personal details.
        UserSet sent = everyone.search("member", 5);
        // Without this check an empty search result would contain no hash and pass the scan below
        // for nothing.
        QCOMPARE(sent.size(), 3);
        sent.removePasswordHashes();
        // User 1 keeps the full profile, so the scan also covers properties that were not cleared.
        sent.clearPersonalDetailsExcept({1});
        // A second route to the client, by ids and with the personal details left in place; it has
        // to drop the hashes as well.
        UserSet byIds = everyone.usersByUserIds({1, 2, 3});
        byIds.removePasswordHashes();

        for (const UserSet* set : {&sent, &byIds}) {
            // Joins the texts and the serialised properties of the whole set into one buffer, so a
            // hash that slipped into another field or text form is found too.
            QByteArray everything = set->toString().toUtf8();
            for (const User& u : set->list()) {
                QVERIFY(u.passwordHash().isEmpty());
                everything += u.passwordHash().toUtf8();
                everything += u.toString().toUtf8();
                everything += u.properties().toString().toUtf8();
                everything += u.properties().toByteArray();
                everything += u.userName().toUtf8();
            }
            for (const QByteArray& needle : needles)
                QVERIFY2(!everything.contains(needle), needle.constData());
        }
        // The server's own copy is untouched.
        QCOMPARE(everyone.findUserByUserId(1).passwordHash(), argon2);
    }
};

KORVEL_TEST_CLASS(TestUserSetFilters)
#include "tst_usersetfilters.moc"
