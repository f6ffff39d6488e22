// The collection byte forms: id-to-bytes maps, the packed id-to-last-modified and presence maps, pages,
// memberships and users-to-rooms charts, with their exact bytes and a table of refused inputs.
#include <test_support/TestMain.h>

#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

#include <test_support/LogCapture.h>

#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

#include <functional>

using client_server_protocol_impl::NetworkMessageUtil;

namespace
{
using Pairs = QList<QPair<qint64, qint64>>;
using LastModified = QMap<qint64, qint64>;
using Presence = QMap<qint64, PresenceStatus>;

// The fold appends the values from left to right, so the argument order is the element order. The
// static type of an argument decides the element type: qint64(2) and qint32(2) give different
// elements, which is why the callers cast their literals.
template <typename... Values>
QByteArray collectionArgsOf(const Values&... values)
{
    ArgList args;
    (args.append(values), ...);
    return args.toByteArray();
}

// Two bytes that do not parse as an ArgList. Readers that expect one must report "Cannot create
// args" for them, as opposed to "Wrong args" for a list that parses but has the wrong shape.
const QByteArray kNotArgs("\x63\x01", 2);

// Builds one 16-byte entry by hand, independent of the serializer under test. It can therefore
// produce what a map cannot: repeated ids and ids out of order.
QByteArray record(qint64 first, qint64 second)
{
    QByteArray bytes;
    bytes.append(reinterpret_cast<const char*>(&first), 8); // the test machine is little-endian, as the form
    bytes.append(reinterpret_cast<const char*>(&second), 8);
    return bytes;
}

// One 9-byte entry: the id in 8 bytes, then the status. The status is a raw number so that rows
// can use values without an enumerator, such as 4.
QByteArray presenceRecord(qint64 userId, qint8 status)
{
    QByteArray bytes(reinterpret_cast<const char*>(&userId), 8);
    bytes.append(char(status));
    return bytes;
}

// With a repeated id the last pair wins here, since insert() overwrites. The reader of the byte
// form keeps the first one, so expectations about repeats are compared through pairsOf() instead.
LastModified mapOf(const Pairs& pairs)
{
    LastModified map;
    for (const auto& [key, value] : pairs)
        map.insert(key, value);
    return map;
}

// Yields the pairs in ascending id order, so the expected pairs in the data rows must be listed
// that way whatever the order of the bytes.
Pairs pairsOf(const LastModified& map)
{
    Pairs pairs;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs.append({it.key(), it.value()});
    return pairs;
}

// Turns the statuses into numbers, which lets the presence rows share the Pairs column type;
// Undefined comes out as 0.
Pairs pairsOf(const Presence& map)
{
    Pairs pairs;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        pairs.append({it.key(), it.value().intValue()});
    return pairs;
}

// Computes the expected log line for a list that parses but is refused, by printing the same bytes
// through ArgList. The rows thus need not spell out nested byte arrays.
QString wrongArgs(const QByteArray& bytes)
{
    ArgList args;
    // Without this stop, a mistake in the test data would yield an expectation built from a list
    // that was never read. So kNotArgs cannot be passed directly, only wrapped as an element of a
    // valid list.
    if (!ArgList::fromByteArray(bytes, &args))
        qFatal("the test's own bytes must parse");
    return QStringLiteral("Wrong args: \"") + args.toString() + u'"';
}

// The pinned flag is set in each membership, so the properties differ from the defaults and a
// reader that dropped them would be noticed.
UserToRoomRelation membership(qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setIsModerator(isModerator);
    properties.setIsPinned(true);
    return UserToRoomRelation(userId, roomId, properties);
}

// A small chart with content in each part: two users, one room, and both users as its members, one
// of them a moderator. The target user 7 is one of the two.
UsersToRoomsChart chart()
{
    return UsersToRoomsChart(7, mapOf({{1, 100}, {7, 700}}), mapOf({{3, 300}}),
                             {membership(1, 3, true), membership(7, 3)});
}

// 25 ids at 10 per page give pages of 10, 10 and 5 ids, so the list has three pages and the last
// is not full.
EntityPageList pages()
{
    EntityIdToLastModifiedMap map;
    for (qint64 id = 1; id <= 25; ++id)
        map.insert(id, 1700000000000 + id);
    return map.toEntityPageList(10);
}

using Reader = std::function<bool(const QByteArray&, bool* targetKept)>;

// Wraps the fromByteArray() overload for Target behind one common signature, so a single table can
// drive readers of different types. Each call starts from a fresh copy of the sentinel and reports
// whether the target still equals it afterwards.
template <typename Target, typename Same = std::equal_to<Target>>
Reader reader(Target sentinel, Same same = {})
{
    // Captures by value: the lambda is stored in the static table and outlives this call, so
    // references to the parameters would dangle.
    return [=](const QByteArray& bytes, bool* targetKept) {
        Target target = sentinel;
        // The type of target selects the overload.
        const bool ok = NetworkMessageUtil::fromByteArray(bytes, &target);
        *targetKept = same(target, sentinel);
        return ok;
    };
}

// The names are the keys used in the readerName column of malformedInputs_data(); a new row needs
// a name from here. The table is built on the first call, not during start-up.
const QMap<QString, Reader>& readers()
{
    static const QMap<QString, Reader> readers = {
        {"id to bytes", reader(QMap<qint64, QByteArray>{{1, "sentinel"}})},
        {"last modified", reader(LastModified{{1, 1}})},
        {"page", reader(EntityPage(1, 2, "sentinel"))},
        {"page list", reader(pages())},
        {"membership", reader(membership(1, 2))},
        {"membership list", reader(QList<UserToRoomRelation>{membership(1, 2)})},
        {"chart", reader(chart())},
        {"presence", [](const QByteArray& bytes, bool* targetKept) {
             // The presence reader has a different function name, so reader() cannot wrap it. It
             // reports the target as not kept, which means a row that expects a refusal from it
             // would fail; the single row for it expects success.
             Presence target = {{1, PresenceStatus::Away}};
             *targetKept = false;
             return NetworkMessageUtil::presenceStatusesFromByteArray(bytes, &target);
         }},
    };
    return readers;
}
}

// Qt Test runs each private slot, and a slot ending in _data first supplies the rows for the slot
// of the same name. QFETCH finds a column by the variable's name and type, so renaming a variable
// or changing its type means changing its addColumn as well. Helpers above build inputs and
// expectations; the slots compare exact bytes, results and log lines.
class tst_CollectionSerializers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the id-to-last-modified map: 16 bytes per entry, ascending ids, little-endian

    void lastModifiedMapBytes_data()
    {
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<QByteArray>("hex");

        QTest::newRow("empty") << Pairs() << QByteArray();
        // The id comes first, then the value, low byte first: 7 is 07 and 100 is 64, each padded
        // to 8 bytes.
        QTest::newRow("7 -> 100") << Pairs{{7, 100}} << QByteArray("0700000000000000" "6400000000000000");
        // The pairs are given as 2, -1 but are written as -1, 2. Ids sort as signed numbers;
        // compared as unsigned, the all-ones pattern of -1 would come last.
        QTest::newRow("ascending, signed")
            << Pairs{{2, 0}, {-1, 1700000000000}}
            << QByteArray("ffffffffffffffff" "0068e5cf8b010000" "0200000000000000" "0000000000000000");
    }
    void lastModifiedMapBytes()
    {
        QFETCH(Pairs, pairs);
        QFETCH(QByteArray, hex);
        const QByteArray bytes = NetworkMessageUtil::toByteArray(mapOf(pairs));
        QCOMPARE(bytes.toHex(), hex);
        // Holds because no row repeats an id; a repeat would collapse in mapOf() and leave fewer
        // entries than pairs.
        QCOMPARE(bytes.size(), 16 * pairs.size());

        // The entry put in beforehand must be gone after the read: a successful read replaces the
        // target instead of adding to it, even for empty input.
        LastModified read = {{99, 99}};
        QVERIFY(NetworkMessageUtil::fromByteArray(bytes, &read));
        QCOMPARE(read, mapOf(pairs));
    }

    void lastModifiedMapReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<QStringList>("logs");

        QTest::newRow("empty") << QByteArray() << true << Pairs() << QStringList();
        // 20 is one whole record plus 4 bytes. The length is checked as a whole, so the complete
        // first record is not delivered either.
        QTest::newRow("20 bytes") << QByteArray(20, '\0') << false << Pairs()
                                  << QStringList{"Invalid byteArray.length(): 20"};
        // Whole records only: 8 more bytes would silently shift the pairs.
        QTest::newRow("16 + 8 bytes") << record(1, 2) + QByteArray(8, '\1') << false << Pairs()
                                      << QStringList{"Invalid byteArray.length(): 24"};
        QTest::newRow("8 bytes") << QByteArray(8, '\1') << false << Pairs() << QStringList{"Invalid byteArray.length(): 8"};
        // The opposite of the presence map, where the later record wins. Keep the two rules apart
        // when changing either reader.
        QTest::newRow("an id twice: the earlier record wins") << record(7, 100) + record(7, 200) << true
                                                              << Pairs{{7, 100}} << QStringList();
        // The writer produces ascending ids, but the reader does not demand them.
        QTest::newRow("descending ids") << record(9, 1) + record(3, 2) << true << Pairs{{3, 2}, {9, 1}} << QStringList();
        // The second 5 does not follow the first directly, so a check against the previous record
        // alone would miss it. The value 1 stays and 9 is dropped.
        QTest::newRow("a repeat after a smaller id")
            << record(5, 1) + record(3, 2) + record(5, 9) << true << Pairs{{3, 2}, {5, 1}} << QStringList();
    }
    void lastModifiedMapReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(Pairs, pairs);
        QFETCH(QStringList, logs);

        // Has to exist before the read, or the lines logged by it would not be captured.
        LogCapture log;
        const LastModified sentinel = {{42, 42}};
        LastModified read = sentinel;
        QCOMPARE(NetworkMessageUtil::fromByteArray(bytes, &read), ok);
        // On refusal the target must still hold the sentinel 42, so the pairs column of a refused
        // row plays no part.
        QCOMPARE(pairsOf(read), ok ? pairs : pairsOf(sentinel));
        QCOMPARE(log.texts(), logs);
    }

    // ---- the presence map: 9 bytes per entry

    void presenceMapBytes()
    {
        const Presence statuses = {{300, PresenceStatus::Away}, {-2, PresenceStatus::BusyMeeting}};
        const QByteArray bytes = NetworkMessageUtil::presenceStatusesToByteArray(statuses);
        // Two entries of 9 bytes, with -2 before 300 although the map was filled the other way
        // round. 300 is 0x012c, so its bytes start 2c 01; the status byte closes each entry, 07
        // and 03.
        QCOMPARE(bytes.toHex(), QByteArray("feffffffffffffff" "07" "2c01000000000000" "03"));
        QCOMPARE(NetworkMessageUtil::presenceStatusesToByteArray({}), QByteArray());

        Presence read;
        QVERIFY(NetworkMessageUtil::presenceStatusesFromByteArray(bytes, &read));
        QCOMPARE(read, statuses);
    }

    // There is no ok column: the reader is expected to succeed for each of these rows, and damaged
    // input shows in the pairs and the log instead.
    void presenceMapReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Pairs>("pairs");
        QTest::addColumn<QStringList>("logs");

        QTest::newRow("empty") << QByteArray() << Pairs() << QStringList();
        // 8 bytes are fewer than one 9-byte entry, so the result is an empty map, with no
        // complaint.
        QTest::newRow("8 bytes: no whole record") << QByteArray(8, '\1') << Pairs() << QStringList();
        // 2 * 9 + 1 = 19: both entries are read and the odd byte is dropped silently, where the
        // last-modified map would refuse the whole input.
        QTest::newRow("19 bytes: the last byte ignored")
            << presenceRecord(1, 2) + presenceRecord(5, 3) + QByteArray(1, '\7') << Pairs{{1, 2}, {5, 3}} << QStringList();
        // The entry is kept with status 0 and not skipped, so the user stays in the map, and the
        // unknown number is logged.
        QTest::newRow("status 4 reads as Undefined") << presenceRecord(1, 4) << Pairs{{1, 0}}
                                                     << QStringList{"Unexpected intValue: 4"};
        QTest::newRow("an id twice: the later record wins")
            << presenceRecord(1, 2) + presenceRecord(1, 6) << Pairs{{1, 6}} << QStringList();
        QTest::newRow("descending ids") << presenceRecord(9, 1) + presenceRecord(2, 7) << Pairs{{2, 7}, {9, 1}}
                                        << QStringList();
    }
    void presenceMapReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Pairs, pairs);
        QFETCH(QStringList, logs);

        LogCapture log;
        // The old entry 42 must vanish in each row, including those that yield no entries at all.
        Presence read = {{42, PresenceStatus::Sleeping}};
        QVERIFY(NetworkMessageUtil::presenceStatusesFromByteArray(bytes, &read));
        QCOMPARE(pairsOf(read), pairs);
        QCOMPARE(log.texts(), logs);
    }

    // ---- the id-to-bytes map

    void idToBytesMap()
    {
        const QMap<qint64, QByteArray> map = {{9, "nine"}, {-4, QByteArray()}, {2, QByteArray(20, '\xab')}};
        const QByteArray bytes = NetworkMessageUtil::toByteArray(map);
        // The form is flat, key, value, key, value, in ascending key order. The empty value of -4
        // still takes its place; leaving it out would shift the pairs after it.
        QCOMPARE(bytes, collectionArgsOf(qint64(-4), QByteArray(), qint64(2), QByteArray(20, '\xab'), qint64(9), QByteArray("nine")));
        QCOMPARE(NetworkMessageUtil::toArgs(map).toByteArray(), bytes);
        // An empty map is written as no bytes, not as a serialised empty list; the read further
        // down accepts that form.
        QCOMPARE(NetworkMessageUtil::toByteArray(QMap<qint64, QByteArray>()), QByteArray());

        QMap<qint64, QByteArray> read;
        QVERIFY(NetworkMessageUtil::fromByteArray(bytes, &read));
        QCOMPARE(read, map);

        // A key met again: the later pair wins.
        ArgList twice;
        // A map cannot hold key 5 twice, so the list is built by hand.
        QVERIFY(ArgList::fromByteArray(collectionArgsOf(qint64(5), QByteArray("A"), qint64(5), QByteArray("B")), &twice));
        QVERIFY(NetworkMessageUtil::fromArgs(twice, &read));
        // Only the new pair is left, so the three entries of the earlier read were replaced, not
        // merged.
        QCOMPARE(read, (QMap<qint64, QByteArray>{{5, "B"}}));
        // The map still holds the pair for 5 at this point, which shows that empty input clears
        // the target.
        QVERIFY(NetworkMessageUtil::fromByteArray(QByteArray(), &read));
        QVERIFY(read.isEmpty());
    }

    // ---- pages, memberships, charts

    void pagesAndMembershipsRoundTrip()
    {
        const EntityPageList written = pages();
        QCOMPARE(written.size(), 3);
        EntityPageList readPages;
        QVERIFY(NetworkMessageUtil::fromByteArray(NetworkMessageUtil::toByteArray(written), &readPages));
        QCOMPARE(readPages, written);

        EntityPage page;
        // The second page alone: a single page has a byte form of its own, and the list form nests
        // it.
        QVERIFY(NetworkMessageUtil::fromByteArray(NetworkMessageUtil::toByteArray(written.at(1)), &page));
        QCOMPARE(page, written.at(1));
        QCOMPARE(NetworkMessageUtil::toByteArray(EntityPage(11, 20, "sum")),
                 collectionArgsOf(qint64(11), qint64(20), QByteArray("sum")));

        // Not sorted, and with one membership twice, so sorting or removing repeats would break
        // the comparison below. The chart treats its memberships differently; see
        // chartMembershipsComeSorted().
        const QList<UserToRoomRelation> memberships = {membership(9, 1), membership(1, 9, true), membership(1, 9, true),
                                                       membership(2, 2)};
        QList<UserToRoomRelation> readMemberships;
        QVERIFY(NetworkMessageUtil::fromByteArray(NetworkMessageUtil::toByteArray(memberships), &readMemberships));
        QCOMPARE(readMemberships, memberships); // a plain list keeps its order and repeats
        QCOMPARE(NetworkMessageUtil::toByteArray(membership(4, 5)),
                 collectionArgsOf(qint64(4), qint64(5), membership(4, 5).properties().toByteArray()));

        // No empty form: a null membership is written whole and reads back as a membership.
        UserToRoomRelation read;
        QVERIFY(NetworkMessageUtil::fromByteArray(NetworkMessageUtil::toByteArray(UserToRoomRelation()), &read));
        QVERIFY(!read.isNull());
        // Being null is lost on the way: what returns is a membership with ids 0 and 0 and default
        // properties.
        QCOMPARE(read, UserToRoomRelation(0, 0, {}));

        // A null and an empty but non-null QByteArray differ in isNull(), yet both must read as an
        // empty list. The targets still hold entries from the reads above on the first pass, so it
        // also proves that they are cleared.
        for (const QByteArray& empty : {QByteArray(), QByteArray("")}) {
            QVERIFY(NetworkMessageUtil::fromByteArray(empty, &readPages));
            QVERIFY(readPages.isEmpty());
            QVERIFY(NetworkMessageUtil::fromByteArray(empty, &readMemberships));
            QVERIFY(readMemberships.isEmpty());
        }
    }

    void chartRoundTrip()
    {
        const QByteArray bytes = NetworkMessageUtil::toByteArray(chart());
        // Each part is first serialised to a byte array of its own and then stored as one element.
        // A fault inside a part is therefore found by the reader of that part, before the chart
        // itself is refused.
        QCOMPARE(bytes, collectionArgsOf(qint64(7), NetworkMessageUtil::toByteArray(chart().userIdToLastModifiedPairs()),
                               NetworkMessageUtil::toByteArray(chart().roomIdToLastModifiedPairs()),
                               NetworkMessageUtil::toByteArray(chart().userToRoomRelations())));
        UsersToRoomsChart read;
        QVERIFY(NetworkMessageUtil::fromByteArray(bytes, &read));
        QCOMPARE(read, chart());
        // Checked apart from equality, so a chart that went over the wire is also recognised by
        // its checksum.
        QCOMPARE(read.checksum(), chart().checksum());

        // No empty form: a null chart is written whole and reads back as a chart.
        const QByteArray nullBytes = NetworkMessageUtil::toByteArray(UsersToRoomsChart());
        // The target id is 0 and the three parts are empty, but they keep their places: the
        // chart's reader refuses a list without them.
        QCOMPARE(nullBytes, collectionArgsOf(qint64(0), QByteArray(), QByteArray(), QByteArray()));
        QVERIFY(NetworkMessageUtil::fromByteArray(nullBytes, &read));
        QVERIFY(!read.isNull());
        QCOMPARE(read.targetUserId(), qint64(0));
    }

    void chartMembershipsComeSorted()
    {
        // Five memberships, with user 1 in room 8 twice, the second time as moderator. The chart
        // orders them by user id and then by room id and keeps one per pair, which leaves four.
        const QList<UserToRoomRelation> unordered = {membership(9, 2), membership(1, 8), membership(9, 1),
                                                     membership(1, 8, true), membership(1, 3)};
        const QByteArray bytes =
            collectionArgsOf(qint64(1), QByteArray(), QByteArray(), NetworkMessageUtil::toByteArray(unordered));
        UsersToRoomsChart read;
        QVERIFY(NetworkMessageUtil::fromByteArray(bytes, &read));
        QList<QPair<qint64, qint64>> keys;
        // The keys leave out the properties, so the test does not settle which of the two
        // memberships for user 1 and room 8 remains.
        for (const UserToRoomRelation& relation : read.userToRoomRelations())
            keys.append({relation.userId(), relation.roomId()});
        QCOMPARE(keys, (QList<QPair<qint64, qint64>>{{1, 3}, {1, 8}, {9, 1}, {9, 2}}));
    }

    // ---- refused and odd inputs: result, log lines, and a target left as it was on refusal

    void malformedInputs_data()
    {
        // Each row names a reader, its input, and the full list of expected log lines in order.
        // For nested forms the innermost reader logs first, then each level around it.
        QTest::addColumn<QString>("readerName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("logs");

        const QString cannot = QStringLiteral("Cannot create args");
        const QString emptyArgs = QStringLiteral("Wrong args: \"ArgList[]\"");

        // An odd number of elements leaves the key 2 without a value. The expected line is written
        // out here, so the printed format is fixed by a literal and not just by wrongArgs(); 97 is
        // the code of the letter a.
        const QByteArray threeElements = collectionArgsOf(qint64(1), QByteArray("a"), qint64(2));
        QTest::newRow("id to bytes: three elements") << "id to bytes" << threeElements << false
                                                     << QStringList{"Wrong args: \"ArgList[Int64:1, ByteArray(1)[97], Int64:2]\""};
        // A String that holds a number is not converted: the element type itself must match.
        const QByteArray stringKey = collectionArgsOf(QStringLiteral("1"), QByteArray("a"));
        QTest::newRow("id to bytes: a String key") << "id to bytes" << stringKey << false
                                                   << QStringList{wrongArgs(stringKey)};
        const QByteArray stringValue = collectionArgsOf(qint64(1), QStringLiteral("a"));
        QTest::newRow("id to bytes: a String value") << "id to bytes" << stringValue << false
                                                     << QStringList{wrongArgs(stringValue)};
        QTest::newRow("id to bytes: not an ArgList") << "id to bytes" << kNotArgs << false << QStringList{cannot};
        QTest::newRow("id to bytes: empty") << "id to bytes" << QByteArray() << true << QStringList();

        QTest::newRow("last modified: 16 + 8 bytes") << "last modified" << record(1, 1) + QByteArray(8, '\0') << false
                                                     << QStringList{"Invalid byteArray.length(): 24"};

        // Empty input parses as an empty list, but a page needs its three elements, so it is
        // refused. The map and the lists accept the same input as empty.
        QTest::newRow("page: empty") << "page" << QByteArray() << false << QStringList{emptyArgs};
        QTest::newRow("page: not an ArgList") << "page" << kNotArgs << false << QStringList{cannot};
        const QByteArray stringChecksum = collectionArgsOf(qint64(1), qint64(2), QStringLiteral("sum"));
        QTest::newRow("page: checksum as String") << "page" << stringChecksum << false << QStringList{wrongArgs(stringChecksum)};
        // Too few elements are an error, while extra ones pass without a log line.
        QTest::newRow("page: a fourth element is ignored")
            << "page" << collectionArgsOf(qint64(1), qint64(2), QByteArray("s"), qint32(4)) << true << QStringList();

        // Serves as a valid first element below, so the refusal is caused by the second one.
        const QByteArray goodPage = collectionArgsOf(qint64(1), qint64(2), QByteArray("s"));
        const QByteArray secondIsInt64 = collectionArgsOf(goodPage, qint64(3));
        QTest::newRow("page list: empty") << "page list" << QByteArray() << true << QStringList();
        QTest::newRow("page list: not an ArgList") << "page list" << kNotArgs << false << QStringList{cannot};
        QTest::newRow("page list: second element an Int64") << "page list" << secondIsInt64 << false
                                                            << QStringList{wrongArgs(secondIsInt64)};
        // The inner list has one element and is refused first, then the outer one. The good first
        // page is not delivered: one refused page fails the entire list and the target keeps its
        // old pages.
        const QByteArray innerRefused = collectionArgsOf(goodPage, collectionArgsOf(qint64(1)));
        QTest::newRow("page list: a page refused")
            << "page list" << innerRefused << false
            << QStringList{"Wrong args: \"ArgList[Int64:1]\"", wrongArgs(innerRefused)};
        // The outer list parses, so wrongArgs() can print it; the failure lies in the element,
        // which gives "Cannot create args" before the outer line.
        QTest::newRow("page list: a page not an ArgList")
            << "page list" << collectionArgsOf(kNotArgs) << false << QStringList{cannot, wrongArgs(collectionArgsOf(kNotArgs))};

        QTest::newRow("membership: empty") << "membership" << QByteArray() << false << QStringList{emptyArgs};
        // An Int32 is not widened to the expected Int64, although 2 would fit.
        const QByteArray roomIdAsInt32 = collectionArgsOf(qint64(1), qint32(2), QByteArray());
        QTest::newRow("membership: room id as Int32") << "membership" << roomIdAsInt32 << false
                                                      << QStringList{wrongArgs(roomIdAsInt32)};
        // Properties are treated more leniently than the ids: bytes that cannot be read leave the
        // defaults, and the membership is still accepted without a log line.
        QTest::newRow("membership: properties that are no ArgMap give the defaults")
            << "membership" << collectionArgsOf(qint64(1), qint64(2), QByteArray("junk")) << true << QStringList();
        QTest::newRow("membership list: empty") << "membership list" << QByteArray() << true << QStringList();
        // The inner list stops after the two ids; the missing properties element is an error,
        // unlike an unreadable one.
        const QByteArray membershipRefused = collectionArgsOf(collectionArgsOf(qint64(1), qint64(2)));
        QTest::newRow("membership list: a membership refused")
            << "membership list" << membershipRefused << false
            << QStringList{"Wrong args: \"ArgList[Int64:1, Int64:2]\"", wrongArgs(membershipRefused)};

        QTest::newRow("chart: empty") << "chart" << QByteArray() << false << QStringList{emptyArgs};
        QTest::newRow("chart: not an ArgList") << "chart" << kNotArgs << false << QStringList{cannot};
        // Three of the four parts: a missing membership list is not taken as an empty one.
        const QByteArray threeParts = collectionArgsOf(qint64(1), QByteArray(), QByteArray());
        QTest::newRow("chart: no membership list") << "chart" << threeParts << false << QStringList{wrongArgs(threeParts)};
        // The outer list has the right number and types of elements, so the refusal comes from the
        // nested map: 16 + 8 = 24 bytes is no whole number of records.
        const QByteArray badUserMap = collectionArgsOf(qint64(1), record(1, 1) + QByteArray(8, '\0'), QByteArray(), QByteArray());
        QTest::newRow("chart: a user map of 24 bytes")
            << "chart" << badUserMap << false << QStringList{"Invalid byteArray.length(): 24", wrongArgs(badUserMap)};
        const QByteArray badRoomMap = collectionArgsOf(qint64(1), QByteArray(), QByteArray(20, '\0'), QByteArray());
        QTest::newRow("chart: a room map of 20 bytes")
            << "chart" << badRoomMap << false << QStringList{"Invalid byteArray.length(): 20", wrongArgs(badRoomMap)};
        // Three levels deep, so three lines: the membership, the list holding it, and the chart.
        const QByteArray badMemberships = collectionArgsOf(qint64(1), QByteArray(), QByteArray(), membershipRefused);
        QTest::newRow("chart: a membership refused")
            << "chart" << badMemberships << false
            << QStringList{"Wrong args: \"ArgList[Int64:1, Int64:2]\"", wrongArgs(membershipRefused),
                           wrongArgs(badMemberships)};

        // 2 + 20 = 22 bytes are two entries of 9 and 4 bytes left over. Both status bytes are
        // zero, which reads as Undefined without a log line.
        QTest::newRow("presence: anything reads") << "presence" << kNotArgs + QByteArray(20, '\0') << true
                                                  << QStringList();
    }
    void malformedInputs()
    {
        QFETCH(QString, readerName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QStringList, logs);
        // Guards against a mistyped name: value() would return an empty function for it, and
        // calling that throws.
        QVERIFY2(readers().contains(readerName), qPrintable(readerName));

        LogCapture log;
        bool targetKept = false;
        QCOMPARE(readers().value(readerName)(bytes, &targetKept), ok);
        QCOMPARE(log.texts(), logs);
        // Checked on refusal only, since a successful read is meant to replace the target.
        if (!ok)
            QVERIFY(targetKept);
        // The texts are compared above; this adds that each of them is logged as critical.
        for (const LogCapture::Line& line : log.lines())
            QCOMPARE(line.type, QtCriticalMsg);
    }
};

// The class with Q_OBJECT is defined in a source file, so its meta-object code has to be included
// below, after the class definition.
KORVEL_TEST_CLASS(tst_CollectionSerializers)
#include "tst_collectionserializers.moc"
