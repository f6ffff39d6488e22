#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPropertyKey.h>
#include <qtaux_core/serialization/ArgMap.h>

#include <QTest>

namespace
{
constexpr qint16 key(UserPropertyKey::Value value)
{
    return qint16(value);
}

UserProperties fullProfile()
{
    UserProperties p;
    p.setTitle("Dr.");
    p.setFirstName("Ann");
    p.setMiddleName("B.");
    p.setLastName("Lee");
    p.setNickname("annie");
    p.setDateOfBirth(QDate(1990, 1, 1));
    p.setJobTitle("Engineer");
    p.setJobDepartment("R&D");
    p.setJobDescription(QString::fromUtf8("Builds things — well"));
    p.setPhoneNumbers({"+1 555 0100", "+1 555 0101"});
    p.setEmailAddresses({"ann@example.org"});
    p.setSocialProfileUrls({"https://example.org/ann"});
    p.setPostalAddresses({"1 Main St", "2 Side St"});
    GlobalPermissions personal;
    personal.setCanChangePassword(PermissionState::Denied);
    p.setPersonalGlobalPermissions(personal);
    p.setIsUserForcedToChangeItsPassword(true);
    p.setIsUserFromDirectoryServer(true);
    return p;
}

qint32 storedJulianDay(const UserProperties& p)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(p.toByteArray(), &map))
        return -2;
    return map.value(key(UserPropertyKey::DateOfBirth), qint32(-2));
}
}

class tst_User : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PasswordHash::setCost({8, 1, 1}); }

    void buildAndCompare()
    {
        const User null;
        QVERIFY(null.isNull());
        QCOMPARE(null.userId(), 0);
        QVERIFY(null.userName().isNull());
        QVERIFY(null.passwordHash().isNull());
        QCOMPARE(null.status(), UserStatus::Active);
        QVERIFY(!null.isAdmin());
        QCOMPARE(null.properties(), UserProperties());

        const User user(7, "ann", "hash", UserStatus::Suspended, true, fullProfile(), 100, 200);
        QVERIFY(!user.isNull());
        QCOMPARE(user.userId(), 7);
        QCOMPARE(user.userName(), QStringLiteral("ann"));
        QCOMPARE(user.passwordHash(), QStringLiteral("hash"));
        QCOMPARE(user.status(), UserStatus::Suspended);
        QVERIFY(user.isAdmin());
        QCOMPARE(user.properties(), fullProfile());
        QCOMPARE(user.createdUtcMillis(), 100);
        QCOMPARE(user.lastModifiedUtcMillis(), 200);

        User changed = user;
        QCOMPARE(changed, user);
        changed.setLastModifiedUtcMillis(201);
        QVERIFY(changed != user);
        QVERIFY(User(0, {}, {}, UserStatus::Active, false, {}, 0, 0) != null); // only the null flag differs
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("nickname trimmed") << " annie\t" << "Ann" << "Lee" << "annie";
        QTest::newRow("blank nickname: first and last") << "  " << "Ann" << "Lee" << "Ann Lee";
        QTest::newRow("names trimmed") << "" << " Ann " << " Lee " << "Ann Lee";
        QTest::newRow("only last name") << "" << "" << "Lee" << "Lee";
        QTest::newRow("only first name") << "" << "Ann\n" << "" << "Ann";
        QTest::newRow("no-break space is white space") << QString(QChar(0xA0)) << "" << "" << " User.Name ";
        QTest::newRow("nothing: user name unchanged") << "" << "" << "" << " User.Name ";
    }

    void displayName()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, firstName);
        QFETCH(QString, lastName);
        QFETCH(QString, displayName);
        UserProperties p;
        p.setNickname(nickname);
        p.setFirstName(firstName);
        p.setLastName(lastName);
        QCOMPARE(User(1, " User.Name ", {}, UserStatus::Active, false, p, 0, 0).displayName(), displayName);
    }

    void passwordHashFromPasswordIsTheStoredForm()
    {
        const QString stored = User::passwordHashFromPassword("s3cret");
        QVERIFY(stored.startsWith("$argon2id$v=19$"));
        QVERIFY(PasswordHash::verify("s3cret", stored));
        QVERIFY(stored != User::passwordHashFromPassword("s3cret"));
    }

    void propertiesRoundTrip_data()
    {
        QTest::addColumn<UserProperties>("properties");
        QTest::newRow("default") << UserProperties();
        QTest::newRow("every field set") << fullProfile();
        UserProperties emptyEntries;
        emptyEntries.setPhoneNumbers({"", ""});
        emptyEntries.setDateOfBirth(QDate::fromJulianDay(0));
        QTest::newRow("empty list entries, Julian day 0") << emptyEntries;
    }

    void propertiesRoundTrip()
    {
        QFETCH(UserProperties, properties);
        LogCapture capture;
        QCOMPARE(UserProperties::fromByteArray(properties.toByteArray()), properties);
        QCOMPARE(capture.lines().size(), 0);
    }

    void writerWritesAllSixteenKeys()
    {
        ArgMap map;
        QVERIFY(ArgMap::fromByteArray(fullProfile().toByteArray(), &map));
        QCOMPARE(map.value(key(UserPropertyKey::Title), QString()), QStringLiteral("Dr."));
        QCOMPARE(map.value(key(UserPropertyKey::PostalAddresses), QStringList()), (QStringList{"1 Main St", "2 Side St"}));
        QCOMPARE(map.value(key(UserPropertyKey::PersonalGlobalPermissions), QByteArray()),
                 fullProfile().personalGlobalPermissions().toByteArray());
        QCOMPARE(map.value(key(UserPropertyKey::IsUserFromDirectoryServer), false), true);
        // Written in key order 1 to 16, nothing else: the default profile's bytes say so too.
        ArgMap defaults;
        QVERIFY(ArgMap::fromByteArray(UserProperties().toByteArray(), &defaults));
        for (qint16 k = 1; k <= 16; ++k) {
            QByteArray dummyBytes;
            QString dummyText;
            QStringList dummyList;
            qint32 dummyInt = 0;
            bool dummyBool = false;
            QVERIFY2(defaults.value(k, &dummyText) || defaults.value(k, &dummyList) || defaults.value(k, &dummyInt)
                         || defaults.value(k, &dummyBytes) || defaults.value(k, &dummyBool),
                     qPrintable(QString::number(k)));
        }
    }

    void dateOfBirth_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint32>("stored");
        QTest::newRow("no date") << QDate() << qint32(-1);
        QTest::newRow("1 January 1990") << QDate(1990, 1, 1) << qint32(2447893);
        QTest::newRow("Julian day 0") << QDate::fromJulianDay(0) << qint32(0);
    }

    void dateOfBirth()
    {
        QFETCH(QDate, date);
        QFETCH(qint32, stored);
        UserProperties p;
        p.setDateOfBirth(date);
        QCOMPARE(storedJulianDay(p), stored);
        QCOMPARE(UserProperties::fromByteArray(p.toByteArray()).dateOfBirth(), date);
    }

    void partialBytes()
    {
        ArgMap map;
        map.insert(key(UserPropertyKey::Title), QString("Prof."));
        map.insert(key(UserPropertyKey::EmailAddresses), QStringList{"a@example.org", "b@example.org"});
        map.insert(qint16(99), QString("ignored"));
        map.insert(key(UserPropertyKey::FirstName), qint32(5)); // mistyped: default
        const UserProperties p = UserProperties::fromByteArray(map.toByteArray());
        QCOMPARE(p.title(), QStringLiteral("Prof."));
        QCOMPARE(p.emailAddresses(), (QStringList{"a@example.org", "b@example.org"}));
        QCOMPARE(p.firstName(), QString());
        // A missing date of birth is no date, not Julian day 0.
        QVERIFY(p.dateOfBirth().isNull());
        QCOMPARE(p.personalGlobalPermissions(), GlobalPermissions());
        QVERIFY(!p.isUserForcedToChangeItsPassword());
        QVERIFY(!p.isUserFromDirectoryServer());

        QVERIFY(UserProperties::fromByteArray(QByteArray()).dateOfBirth().isNull());
        QCOMPARE(UserProperties::fromByteArray(QByteArray()), UserProperties());
    }

    void unreadableBytes()
    {
        LogCapture capture;
        QCOMPARE(UserProperties::fromByteArray(QByteArray("\x04\x01", 2)), UserProperties());
        QCOMPARE(capture.lines().size(), 0);

        // Damaged permissions inside a readable profile: that reader's line, all Inherited.
        ArgMap map;
        map.insert(key(UserPropertyKey::Nickname), QString("n"));
        map.insert(key(UserPropertyKey::PersonalGlobalPermissions), QByteArray("\xFF", 1));
        QTest::ignoreMessage(QtCriticalMsg, "ArgMap::fromByteArray failed");
        const UserProperties p = UserProperties::fromByteArray(map.toByteArray());
        QCOMPARE(p.nickname(), QStringLiteral("n"));
        QCOMPARE(p.personalGlobalPermissions(), GlobalPermissions());
    }

    void emailAddress()
    {
        UserProperties p;
        QCOMPARE(p.emailAddress(), QString());
        p.setEmailAddresses({"first@example.org", "second@example.org"});
        QCOMPARE(p.emailAddress(), QStringLiteral("first@example.org"));
        p.setEmailAddress("only@example.org");
        QCOMPARE(p.emailAddresses(), QStringList{"only@example.org"});
        p.setEmailAddress("");
        QCOMPARE(p.emailAddresses(), QStringList{""});
        QCOMPARE(p.emailAddress(), QString());
    }

    void propertiesEquality()
    {
        UserProperties nullText;
        UserProperties emptyText;
        emptyText.setTitle("");
        QCOMPARE(nullText, emptyText);
        UserProperties other = fullProfile();
        other.setPostalAddresses({"2 Side St", "1 Main St"});
        QVERIFY(other != fullProfile());
    }

    void debugTexts()
    {
        QCOMPARE(User().toString(), QStringLiteral("User[Null]"));
        const User user(7, "ann", User::passwordHashFromPassword("s3cret"), UserStatus::Suspended, true, fullProfile(),
                        100, 200);
        const QString text = user.toString();
        QCOMPARE(text, "User[m_userId=7, m_userName=ann, m_status.name()=Suspended, m_isAdmin=true, m_properties="
                           + fullProfile().toString() + ", m_createdUtcMillis=100, m_lastModifiedUtcMillis=200]");
        QVERIFY(!text.contains(user.passwordHash()));
        QVERIFY(!text.contains("argon2"));

        QCOMPARE(fullProfile().toString(),
                 QString::fromUtf8("UserProperties[m_title=Dr., m_firstName=Ann, m_middleName=B., m_lastName=Lee, "
                                   "m_nickname=annie, m_dateOfBirth=Mon Jan 1 1990, m_jobTitle=Engineer, "
                                   "m_jobDepartment=R&D, m_jobDescription=Builds things — well, "
                                   "m_phoneNumbers={+1 555 0100, +1 555 0101}, m_emailAddresses={ann@example.org}, "
                                   "m_socialProfileUrls={https://example.org/ann}, "
                                   "m_postalAddresses={1 Main St, 2 Side St}, m_personalGlobalPermissions=")
                     + fullProfile().personalGlobalPermissions().toString()
                     + ", m_isUserForcedToChangeItsPassword=true, m_isUserFromDirectoryServer=true]");
        QVERIFY(UserProperties().toString().startsWith(
            "UserProperties[m_title=, m_firstName=, m_middleName=, m_lastName=, m_nickname=, m_dateOfBirth=, "));
        QVERIFY(UserProperties().toString().contains("m_phoneNumbers={}, "));
    }
};

KORVEL_TEST_CLASS(tst_User)
#include "tst_user.moc"
