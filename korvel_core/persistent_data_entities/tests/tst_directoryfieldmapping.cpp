/*
 * Checks DirectoryFieldMapping, which assigns directory attribute names to user property keys: its
 * defaults, debug text, byte form and reading of odd or broken bytes. Two helpers work in opposite
 * directions: pairs() builds input bytes from keys and names, and entries() turns a mapping back
 * into a plain map for comparison. Reading tests check the log texts too, because faulty input
 * shows itself there and not through a return code.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/DirectoryFieldMapping.h>
#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

namespace
{
using Entries = QMap<int, QString>;

// Writes keys and names alternately into one flat list: {2, "cn"} becomes the key at index 0 and
// the name at index 1. Taking a list and not a map allows repeated keys and any order, which the
// reading rows need.
QByteArray pairs(const QList<std::pair<qint16, QString>>& entries)
{
    ArgList args;
    for (const auto& [key, name] : entries) {
        args.append(key);
        args.append(name);
    }
    return args.toByteArray();
}

// Asks for all known keys, not just the mappable ones, so names kept under other keys, such as 14
// or 0, show up as well. Empty names are left out, so a key with an empty name and a key without
// one look alike here.
QMap<int, QString> entries(const DirectoryFieldMapping& mapping)
{
    QMap<int, QString> map;
    for (const UserPropertyKey& key : UserPropertyKey::allValues()) {
        const QString name = mapping.attrNameByUserPropertyKey(key);
        if (!name.isEmpty())
            map.insert(key.intValue(), name);
    }
    return map;
}
}

class tst_DirectoryFieldMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mappableKeys()
    {
        // The order is compared too, and it is not by key number: UserAvatar, number 17, stands
        // fifth here but last in the debug text.
        QCOMPARE(DirectoryFieldMapping::mappableUserPropertyKeys(),
                 (QList<UserPropertyKey>{UserPropertyKey::FirstName, UserPropertyKey::MiddleName,
                                         UserPropertyKey::LastName, UserPropertyKey::Title, UserPropertyKey::UserAvatar,
                                         UserPropertyKey::Nickname, UserPropertyKey::DateOfBirth,
                                         UserPropertyKey::JobTitle, UserPropertyKey::JobDepartment,
                                         UserPropertyKey::JobDescription, UserPropertyKey::PhoneNumbers,
                                         UserPropertyKey::EmailAddresses, UserPropertyKey::SocialProfileUrls,
                                         UserPropertyKey::PostalAddresses}));
    }

    void defaultMapping()
    {
        const DirectoryFieldMapping& mapping = DirectoryFieldMapping::defaultMapping();
        // Ten of the 14 mappable keys have a default name. Title, DateOfBirth, JobDescription and
        // SocialProfileUrls have none, and entries() leaves them out.
        QCOMPARE(entries(mapping), (Entries{{2, "givenName"},
                                                        {3, "initials"},
                                                        {4, "sn"},
                                                        {5, "displayName"},
                                                        {7, "title"},
                                                        {8, "department"},
                                                        {10, "telephoneNumber"},
                                                        {11, "mail"},
                                                        {13, "streetAddress"},
                                                        {17, "thumbnailPhoto"}}));
        QCOMPARE(mapping.attrNameByUserPropertyKey(UserPropertyKey::LastName), QStringLiteral("sn"));
        // Asking for a key without a name is allowed and gives an empty string.
        QCOMPARE(mapping.attrNameByUserPropertyKey(UserPropertyKey::PersonalGlobalPermissions), QString());
        QCOMPARE(entries(DirectoryFieldMapping()), (Entries{}));
        QVERIFY(DirectoryFieldMapping() != mapping);
    }

    void debugText()
    {
        // Keys without a name are still listed, with nothing after the equals sign.
        QCOMPARE(DirectoryFieldMapping::defaultMapping().toString(),
                 QStringLiteral("DirectoryFieldMapping[Title=, FirstName=givenName, MiddleName=initials, LastName=sn, "
                                "Nickname=displayName, DateOfBirth=, JobTitle=title, JobDepartment=department, "
                                "JobDescription=, PhoneNumbers=telephoneNumber, EmailAddresses=mail, "
                                "SocialProfileUrls=, PostalAddresses=streetAddress, UserAvatar=thumbnailPhoto]"));
    }

    void byteForm()
    {
        const QByteArray bytes = DirectoryFieldMapping::defaultMapping().toByteArray();
        QCOMPARE(DirectoryFieldMapping::fromByteArray(bytes), DirectoryFieldMapping::defaultMapping());
        // Ascending keys, empty names written as empty texts.
        QVERIFY(bytes.startsWith(pairs({{1, ""}, {2, "givenName"}})));
        // Comparing a fragment with the start or the end works only because an ArgList is its
        // elements' bytes in a row, with no count in front and nothing behind.
        QVERIFY(bytes.endsWith(pairs({{13, "streetAddress"}, {17, "thumbnailPhoto"}})));
        // An empty mapping still writes all 14 mappable keys: 3 bytes for each qint16 key and 5
        // for each empty text, 14 * 8 = 112 bytes.
        QCOMPARE(DirectoryFieldMapping().toByteArray().size(), 14 * (3 + 5));
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Entries>("expected");
        QTest::addColumn<QStringList>("log");

        // A key with no name after it: index 0 reads well, and the read of index 1 fails.
        ArgList endsAfterKey;
        endsAfterKey.append(qint16(2));
        ArgList stringFirst;
        stringFirst.append(QString("cn"));

        QTest::newRow("empty") << QByteArray() << Entries{} << QStringList{};
        QTest::newRow("only FirstName") << pairs({{2, "cn"}}) << Entries{{2, "cn"}} << QStringList{};
        // Pairs are applied in list order, so the second name for key 2 replaces the first.
        QTest::newRow("later name wins") << pairs({{2, "cn"}, {2, "givenName"}}) << Entries{{2, "givenName"}}
                                         << QStringList{};
        // Key 14 is known but not mappable; reading does not filter it out and logs nothing.
        QTest::newRow("unmappable key kept") << pairs({{14, "perm"}}) << Entries{{14, "perm"}}
                                             << QStringList{};
        // No key has the number 18, so the conversion logs it and yields 0; the name is kept under
        // that key and the read goes on.
        QTest::newRow("unknown key goes under Undefined")
            << pairs({{18, "x"}}) << Entries{{0, "x"}} << QStringList{"Unexpected intValue: 18"};
        // The inner quotes belong to the expected text: a QString streamed to Qt's debug output is
        // printed with quotes. The message about 18 has none.
        QTest::newRow("ends after a key") << endsAfterKey.toByteArray() << Entries{}
                                          << QStringList{"\"Cannot read QString by index 1\""};
        QTest::newRow("text where a key belongs") << stringFirst.toByteArray() << Entries{}
                                                  << QStringList{"\"Cannot read qint16 by index 0\""};
        QTest::newRow("no ArgList") << QByteArray("\xFF", 1) << Entries{}
                                    << QStringList{"\"Cannot create ArgList from QByteArray\""};
    }

    void read()
    {
        QFETCH(QByteArray, bytes);
        // QFETCH is a macro and would split QMap<int, QString> at its comma, so the type needs the
        // alias Entries.
        QFETCH(Entries, expected);
        QFETCH(QStringList, log);
        // Must be in place before the bytes are read, since the messages come from within
        // fromByteArray().
        LogCapture capture;
        const DirectoryFieldMapping mapping = DirectoryFieldMapping::fromByteArray(bytes);
        QCOMPARE(entries(mapping), expected);
        // Compares the complete list, so an additional message fails a row just as a missing one
        // does.
        QCOMPARE(capture.texts(), log);
        // Whatever was read, even from broken bytes, the debug text must still name each mappable
        // key.
        for (const UserPropertyKey& key : DirectoryFieldMapping::mappableUserPropertyKeys())
            QVERIFY(mapping.toString().contains(key.name() + "="));
    }
};

KORVEL_TEST_CLASS(tst_DirectoryFieldMapping)
#include "tst_directoryfieldmapping.moc"
