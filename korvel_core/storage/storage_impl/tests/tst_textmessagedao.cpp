// The text message DAO on a real SQLite file: stored forms, writes and their failures, lookups,
// the paging and time-range vectors, history clearing without orphan replies, read marks,
// unread summaries, last-modified maps, summary checksums, discussion and issue charts.

#include <test_support/TestMain.h>

#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <storage/StorageException.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <qtaux_core/prime/TimeRange.h>

#include <QRegularExpression>
#include <QTest>

#include <memory>

using storage_test::DaoFixture;
using storage_test::entryBytes;
using storage_test::idsOf;
using storage_test::sha1;
using storage_test::textMessage;

using IdToTime = QMap<qint64, qint64>;

namespace
{
// Runs the text message DAO on a database made anew for each test and data row: init() builds the
// fixture with its users and rooms, the slot writes through the DAO, and cleanup() drops
// everything. Results are compared as ids, as whole entities or as raw rows. Writes are batched:
// the DAO sees its own at once, another connection only after an event loop turn, so tests that
// look from outside run one first. Users and rooms must exist before a message names them.
constexpr qint64 kTextAuthor = 5;
constexpr qint64 kTextOtherAuthor = 6;
constexpr qint64 kTextRoom = 1;
constexpr qint64 kTextOtherRoom = 2;

// Chooses which DAO call pages() makes. Previous and Next stay within one parent, with 0 for
// top-level messages, while Latest takes no parent and mixes replies with top-level messages.
enum class Page
{
    Latest,
    Previous,
    Next,
};

// Both times are 1000 + id, so issue 2 is created and last modified at 1002 and later ids are also
// later in time.
TextMessage issue(qint64 id, qint64 userId, qint64 roomId, qint64 parentId, IssueStatus status,
                  const FlatSet<qint64>& assignees)
{
    TextMessageProperties properties;
    properties.setIssueStatus(status);
    properties.setIssueAssignees(assignees);
    return TextMessage(id, userId, roomId, parentId, TextMessageType::Issue, TextMarkupType::TextPlain,
                       QStringLiteral("issue"), properties, 1000 + id, 1000 + id);
}
}

class tst_TextMessageDao : public QObject
{
    Q_OBJECT

private:
    // Holds the database and the storage on it. It is null outside a running test, because init()
    // makes it and cleanup() resets it.
    std::unique_ptr<DaoFixture> m_fixture;

    // Asks the fixture again on each call, so no test keeps a DAO pointer across a reopen() of the
    // storage.
    TextMessageDao* dao() { return m_fixture->storage().textMessageDao(); }

    void insert(const TextMessage& message) { dao()->insertTextMessage(message); }

    // Messages 1 to 10 of Room where 4 and 7 reply to 3, and one message of OtherRoom.
    void insertPagingRoom()
    {
        // The top-level messages are therefore 1, 2, 3, 5, 6, 8, 9 and 10, which is the sequence
        // the paging rows count in.
        for (qint64 id = 1; id <= 10; ++id)
            insert(textMessage(id, kTextAuthor, kTextRoom, id == 4 || id == 7 ? 3 : 0));
        insert(textMessage(11, kTextAuthor, kTextOtherRoom));
    }

    // Looks at all rooms, so a deletion that reaches into the wrong room shows up as a missing id.
    QList<qint64> remainingIds() { return idsOf(dao()->selectAllTextMessageIds()); }

private Q_SLOTS:
    // Qt Test calls this before each test slot and again for each data row, so ids can start from
    // 1 everywhere.
    void init()
    {
        m_fixture = std::make_unique<DaoFixture>();
        for (qint64 user : {kTextAuthor, kTextOtherAuthor})
            m_fixture->addUser(user);
        // Room 3 has no constant because few tests write to it. Most use it as a room that exists
        // but holds no messages.
        for (qint64 room : {kTextRoom, kTextOtherRoom, qint64(3)})
            m_fixture->addRoom(room);
    }

    void cleanup() { m_fixture.reset(); }

    void textsAreStoredAsBlobsAndReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("storedType");
        QTest::addColumn<QString>("readText");
        QTest::newRow("ascii") << QStringLiteral("hello") << "blob" << QStringLiteral("hello");
        QTest::newRow("non-ascii") << QStringLiteral("Grüße, 世界 😀") << "blob" << QStringLiteral("Grüße, 世界 😀");
        // A null text is stored as SQL NULL and not as an empty blob, and it is read back as an
        // empty text.
        QTest::newRow("null text") << QString() << "null" << QString("");
    }

    void textsAreStoredAsBlobsAndReadBackUnchanged()
    {
        QFETCH(QString, text);
        QFETCH(QString, storedType);
        QFETCH(QString, readText);
        TextMessageProperties properties;
        properties.setPriority(TextMessagePriority::High);
        properties.textMessageReadTimestamps().insert(kTextOtherAuthor, 777);
        const TextMessage message(42, kTextAuthor, kTextRoom, 0, TextMessageType::Meeting, TextMarkupType::TextMarkdown, text,
                                  properties, 100, 200);
        insert(message);
        // Commits the batched insert before the raw query looks at the table.
        storage_test::runEventLoopTurn();

        QCOMPARE(m_fixture->rows("SELECT typeof(TEXT_MESSAGE_TEXT), typeof(PROPERTIES) FROM TEXT_MESSAGE"),
                 (QList<QStringList>{{storedType, "blob"}}));
        const TextMessage found = dao()->findTextMessageByTextMessageId(42);
        QCOMPARE(found.text(), readText);
        QCOMPARE(found.properties(), properties);
        QCOMPARE(found.textMessageType(), TextMessageType(TextMessageType::Meeting));
        QCOMPARE(found.textMarkupType(), TextMarkupType(TextMarkupType::TextMarkdown));
        QCOMPARE(found.createdUtcMillis(), qint64(100));
        QCOMPARE(found.lastModifiedUtcMillis(), qint64(200));
        // The null text is left out of the whole-entity comparison; its fields have been checked
        // one by one above.
        if (!text.isNull())
            QCOMPARE(found, message);
    }

    void failedWritesThrowAndChangeNothing_data()
    {
        QTest::addColumn<TextMessage>("message");
        QTest::addColumn<QString>("where");
        // The first row collides with message 1, which the test inserts beforehand. The other rows
        // name room 99 or user 99, which init() never adds, so a foreign key fails. The update
        // uses the stored id 1, because an unknown id would match no row and raise no error.
        QTest::newRow("same id twice") << textMessage(1, kTextAuthor, kTextRoom) << "insertTextMessage";
        QTest::newRow("missing room") << textMessage(2, kTextAuthor, 99) << "insertTextMessage";
        QTest::newRow("missing author") << textMessage(2, 99, kTextRoom) << "insertTextMessage";
        QTest::newRow("update to a missing room") << textMessage(1, kTextAuthor, 99) << "updateTextMessage";
    }

    void failedWritesThrowAndChangeNothing()
    {
        QFETCH(TextMessage, message);
        QFETCH(QString, where);
        insert(textMessage(1, kTextAuthor, kTextRoom));
        // The DAO logs a critical message besides throwing. The expectation must be in place
        // before the call and fails the test if nothing is logged.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("constraint failed"));
        try {
            if (where == "insertTextMessage")
                insert(message);
            else
                dao()->updateTextMessage(message);
            QFAIL("no StorageException");
        } catch (const StorageException& exception) {
            // The colon after the method name makes the match exact, so a longer method name with
            // the same beginning would not pass.
            QVERIFY2(exception.where().startsWith("storage_impl::TextMessageDaoImpl::" + where + ":"),
                     qPrintable(exception.where()));
            QVERIFY2(exception.what().contains("constraint failed"), qPrintable(exception.what()));
        }
        // Message 1 was written just before with no event loop turn in between, so the failing
        // statement must not take that pending insert with it.
        QCOMPARE(remainingIds(), (QList<qint64>{1}));
        QCOMPARE(dao()->findTextMessageByTextMessageId(1), textMessage(1, kTextAuthor, kTextRoom));
    }

    void missingRowsAreNoError()
    {
        // Parent 3 is not stored and the insert still succeeds: unlike room and author, the parent
        // is not held by a constraint.
        insert(textMessage(1, kTextAuthor, kTextRoom, 3));
        QVERIFY(dao()->findTextMessageByTextMessageId(2).isNull());
        QVERIFY(dao()->lastTextMessageByUserIdAndRoomId(kTextOtherAuthor, kTextRoom).isNull());
        QVERIFY(dao()->lastTopLevelTextMessageInRoom(kTextRoom).isNull()); // only a reply
        QVERIFY(dao()->lastTopLevelTextMessageInRoom(kTextOtherRoom).isNull());
        // Updating or deleting an unknown id matches no row. It does not throw, and the update
        // does not turn into an insert, as the count of 1 shows.
        dao()->updateTextMessage(textMessage(2, kTextAuthor, kTextRoom));
        dao()->deleteTextMessageByTextMessageId(2);
        QCOMPARE(dao()->textMessageCount(), qint64(1));
        QCOMPARE(remainingIds(), (QList<qint64>{1}));
    }

    void writesAreSeenBeforeTheBatchCommits()
    {
        // This second connection sees committed data only. It counts 0 while the DAO already
        // counts 1, and it catches up once the event loop turn has ended the batch.
        storage_test::OtherConnection other(m_fixture->path());
        insert(textMessage(1, kTextAuthor, kTextRoom));
        QCOMPARE(dao()->textMessageCount(), qint64(1));
        QCOMPARE(other.count("TEXT_MESSAGE"), qint64(0));
        storage_test::runEventLoopTurn();
        QCOMPARE(other.count("TEXT_MESSAGE"), qint64(1));
    }

    void updateReplacesTheWholeRow()
    {
        insert(textMessage(1, kTextAuthor, kTextRoom, 0, 100, "before"));
        // Differs from the stored row in author, room, parent, type, markup, text and both times,
        // so a column forgotten in the update breaks the comparison. Parent 7 and replied-to
        // message 9 are not stored, which is allowed.
        TextMessage changed(1, kTextOtherAuthor, kTextOtherRoom, 7, TextMessageType::Issue, TextMarkupType::TextHtml, "after",
                            TextMessageProperties(), 150, 300);
        changed.properties().setRepliedToTextMessageId(9);
        dao()->updateTextMessage(changed);
        QCOMPARE(dao()->findTextMessageByTextMessageId(1), changed);
    }

    void lookupsAndIdSets()
    {
        insert(textMessage(1, kTextAuthor, kTextRoom));
        insert(textMessage(2, kTextOtherAuthor, kTextRoom));
        insert(textMessage(3, kTextAuthor, kTextRoom, 1));
        insert(textMessage(4, kTextAuthor, kTextOtherRoom));
        insert(textMessage(5, kTextOtherAuthor, kTextRoom, 2));
        // Replies count for the last message of a user, so the answer is 3, and message 4 is
        // passed over because it is in the other room. The last top-level message is 2, since 3
        // and 5 are replies.
        QCOMPARE(dao()->lastTextMessageByUserIdAndRoomId(kTextAuthor, kTextRoom).textMessageId(), qint64(3));
        QCOMPARE(dao()->lastTopLevelTextMessageInRoom(kTextRoom).textMessageId(), qint64(2));
        QCOMPARE(idsOf(dao()->selectTextMessageIdsByUserId(kTextAuthor)), (QList<qint64>{1, 3, 4}));
        QCOMPARE(idsOf(dao()->selectTextMessageIdsByUserIdAndRoomId(kTextAuthor, kTextRoom)), (QList<qint64>{1, 3}));
        QCOMPARE(idsOf(dao()->selectUserIdsWhoCreatedTextMessagesInRoom(kTextRoom)), (QList<qint64>{kTextAuthor, kTextOtherAuthor}));
        QCOMPARE(idsOf(dao()->selectUserIdsWhoCreatedTextMessagesInRoom(3)), QList<qint64>());
        // Ids 9 and 6 are not stored and are left out without an error. An empty set asks for
        // nothing and returns nothing.
        QCOMPARE(idsOf(dao()->selectTextMessagesByTextMessageIds(FlatSet<qint64>{9, 4, 6, 1})), (QList<qint64>{1, 4}));
        QCOMPARE(idsOf(dao()->selectTextMessagesByTextMessageIds(FlatSet<qint64>())), QList<qint64>());
        QCOMPARE(dao()->textMessageCount(), qint64(5));
    }

    void selectByRoomsAndType()
    {
        insert(textMessage(1, kTextAuthor, kTextRoom));
        insert(issue(2, kTextAuthor, kTextRoom, 0, IssueStatus::ToDo, {}));
        insert(issue(3, kTextAuthor, kTextOtherRoom, 2, IssueStatus::ToDo, {})); // a reply issue counts too
        insert(issue(4, kTextAuthor, 3, 0, IssueStatus::ToDo, {}));
        // Message 1 is dropped for its type and message 4 for its room.
        QCOMPARE(idsOf(dao()->selectTextMessagesByRoomIdsAndTextMessageType({kTextRoom, kTextOtherRoom}, TextMessageType::Issue)),
                 (QList<qint64>{2, 3}));
        QCOMPARE(idsOf(dao()->selectTextMessagesByRoomIdsAndTextMessageType({kTextRoom}, TextMessageType::Regular)),
                 (QList<qint64>{1}));
        // An empty set of rooms selects nothing here, whereas an empty IssueFilter in issueChart()
        // leaves the rooms unrestricted.
        QCOMPARE(idsOf(dao()->selectTextMessagesByRoomIdsAndTextMessageType({}, TextMessageType::Issue)),
                 QList<qint64>());
    }

    void pages_data()
    {
        QTest::addColumn<Page>("page");
        QTest::addColumn<qint64>("parentId");
        QTest::addColumn<qint64>("boundaryId");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<qint64>>("expected");
        // The limit keeps the newest messages: 8, 9 and 10 out of ten.
        QTest::newRow("latest 3") << Page::Latest << qint64(0) << qint64(0) << 3 << QList<qint64>{8, 9, 10};
        // The boundary itself is excluded. Above 6 there are only four messages, so the limit of
        // 10 cuts nothing.
        QTest::newRow("latest above 6, reply included")
            << Page::Latest << qint64(0) << qint64(6) << 10 << QList<qint64>{7, 8, 9, 10};
        // A limit of -1 means no limit, while 0 is taken literally and returns nothing.
        QTest::newRow("latest without limit")
            << Page::Latest << qint64(0) << qint64(0) << -1 << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("latest limit 0") << Page::Latest << qint64(0) << qint64(0) << 0 << QList<qint64>{};
        // Before 8 the top-level messages are 1, 2, 3, 5 and 6. The limit keeps the three nearest
        // to the boundary, not the first three.
        QTest::newRow("previous top-level") << Page::Previous << qint64(0) << qint64(8) << 3 << QList<qint64>{3, 5, 6};
        // After 3 the replies 4 and 7 are skipped, so three top-level messages reach up to 8.
        QTest::newRow("next top-level") << Page::Next << qint64(0) << qint64(3) << 3 << QList<qint64>{5, 6, 8};
        QTest::newRow("previous within a parent") << Page::Previous << qint64(3) << qint64(7) << 10 << QList<qint64>{4};
        // A boundary of 0 lies below all ids used here, so Next starts with the first reply.
        QTest::newRow("next within a parent") << Page::Next << qint64(3) << qint64(0) << 10 << QList<qint64>{4, 7};
        QTest::newRow("previous limit 0") << Page::Previous << qint64(0) << qint64(8) << 0 << QList<qint64>{};
        QTest::newRow("next limit 0") << Page::Next << qint64(0) << qint64(3) << 0 << QList<qint64>{};
        QTest::newRow("next past the end") << Page::Next << qint64(0) << qint64(10) << 5 << QList<qint64>{};
    }

    void pages()
    {
        QFETCH(Page, page);
        QFETCH(qint64, parentId);
        QFETCH(qint64, boundaryId);
        QFETCH(int, limit);
        QFETCH(QList<qint64>, expected);
        insertPagingRoom();
        TextMessageSet result;
        switch (page) {
        case Page::Latest:
            result = dao()->selectLatestTextMessagesInRoom(kTextRoom, boundaryId, limit);
            break;
        case Page::Previous:
            result = dao()->selectPreviousTextMessagesInRoom(kTextRoom, parentId, boundaryId, limit);
            break;
        case Page::Next:
            result = dao()->selectNextTextMessagesInRoom(kTextRoom, parentId, boundaryId, limit);
            break;
        }
        QCOMPARE(idsOf(result), expected);
        // The heads query takes a direction flag that covers only Previous and Next, so there is
        // nothing to compare for Latest.
        if (page == Page::Latest)
            return;
        // The same messages without their texts.
        const TextMessageSet heads = dao()->selectTextMessageHeadsInRoom(kTextRoom, parentId, boundaryId, limit, page == Page::Next);
        // The sizes are compared first because the loop uses one index for both lists.
        QCOMPARE(heads.size(), result.size());
        for (qsizetype i = 0; i < heads.size(); ++i) {
            // A copy of the full message with its text removed is what the head must equal, so
            // author, properties, times and the rest have to be filled in.
            TextMessage head = result.list().at(i);
            head.setText(QString());
            QCOMPARE(heads.list().at(i), head);
            QVERIFY(heads.list().at(i).text().isEmpty());
        }
    }

    // Texts of 100, 3, 0 (a null), 2000 and 50 bytes, the second not ASCII: the heads of a page,
    // with the first texts that fit in the bound together, then each text in pieces, as stored;
    // another room's is read as well, a missing id not.
    void textsAreReadWithTheHeadsOrInPieces_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("maxTextBytes");
        QTest::addColumn<qsizetype>("pieceBytes");
        QTest::addColumn<QList<qint64>>("read");
        QTest::addColumn<QList<qint64>>("withTheHeads");
        QTest::addColumn<qint64>("size");
        const QList<qint64> all{1, 2, 3, 4, 5};
        // The size is 100 + 3 + 0 + 2000 + 50 = 2153 bytes. It is the total of all texts asked for
        // and does not depend on the bound.
        QTest::newRow("all fit, pieces larger than any text") << all << qint64(1 << 20) << qsizetype(1 << 16) << all << all
                                                             << qint64(2153);
        // With a bound of 0 only the null text of message 3 fits, as it adds 0 bytes. Pieces of
        // one byte also split the two-byte character of message 2.
        QTest::newRow("none fits but the empty, a byte at a time") << all << qint64(0) << qsizetype(1) << all
                                                                  << QList<qint64>{3} << qint64(2153);
        // The running total is 100, 103 and 103. Adding 2000 exceeds 104, and so does adding 50,
        // which would make 153.
        QTest::newRow("the first that fit together, pieces of 7 bytes") << all << qint64(104) << qsizetype(7) << all
                                                                        << QList<qint64>{1, 2, 3} << qint64(2153);
        // Message 4 does not fit and is not added to the total, so message 5 brings it from 103 to
        // 153, within 155. A text that is too long does not end the search.
        QTest::newRow("one that does not fit leaves room for the next") << all << qint64(155) << qsizetype(7) << all
                                                                        << QList<qint64>{1, 2, 3, 5} << qint64(2153);
        // A total equal to the bound still fits. The piece size also equals the text, so message 5
        // can come as one piece.
        QTest::newRow("an empty text adds nothing") << QList<qint64>{3, 5} << qint64(50) << qsizetype(50)
                                                    << QList<qint64>{3, 5} << QList<qint64>{3, 5} << qint64(50);
        // Only 2 and 11 are stored, with 3 and 1 bytes. The ids 6 and 9 add nothing to the size
        // and produce no head.
        QTest::newRow("missing ids and another room's") << QList<qint64>{2, 6, 9, 11} << qint64(1 << 20) << qsizetype(2)
                                                        << QList<qint64>{2, 11} << QList<qint64>{2, 11} << qint64(4);
        QTest::newRow("none asked") << QList<qint64>{} << qint64(1 << 20) << qsizetype(1) << QList<qint64>{}
                                    << QList<qint64>{} << qint64(0);
        QTest::newRow("none stored") << QList<qint64>{7, 8} << qint64(1 << 20) << qsizetype(1) << QList<qint64>{}
                                     << QList<qint64>{} << qint64(0);
    }

    void textsAreReadWithTheHeadsOrInPieces()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, maxTextBytes);
        QFETCH(qsizetype, pieceBytes);
        QFETCH(QList<qint64>, read);
        QFETCH(QList<qint64>, withTheHeads);
        QFETCH(qint64, size);
        // The second text takes three bytes in UTF-8 but has two characters, so a size counted in
        // characters would be wrong. The null text checks that nothing stored is still a message
        // that is found.
        const QList<QString> texts{QString(100, QLatin1Char('a')), QStringLiteral("\u00e9b"), QString(),
                                   QString(2000, QLatin1Char('\n')), QString(50, QLatin1Char('"'))};
        // Keeps what was inserted as the expectation for later comparisons, keyed by id.
        QMap<qint64, TextMessage> stored;
        for (qint64 id = 1; id <= 5; ++id)
            stored.insert(id, textMessage(id, kTextAuthor, kTextRoom, 0, 1000 + id, texts.at(id - 1)));
        stored.insert(11, textMessage(11, kTextOtherAuthor, kTextOtherRoom, 0, 1011, QStringLiteral("x")));
        for (const TextMessage& message : stored)
            insert(message);
        QCOMPARE(dao()->textSizeOfTextMessages(FlatSet<qint64>(ids)), size);
        QList<qint64> readIds;
        QList<qint64> withTexts;
        // The second value is set only when the text fitted in the bound. For the null text it is
        // set but empty, which differs from a text that was left out.
        for (const auto& [message, bytes] : dao()->readTextMessageHeads(FlatSet<qint64>(ids), maxTextBytes)) {
            readIds.append(message.textMessageId());
            TextMessage head = stored.value(message.textMessageId());
            if (bytes) {
                withTexts.append(message.textMessageId());
                QCOMPARE(*bytes, head.text().toUtf8());
            }
            // The text never travels inside the message, even when its bytes were delivered next
            // to it.
            head.setText(QString());
            QCOMPARE(message, head);
            QVERIFY(message.text().isEmpty());
        }
        QCOMPARE(readIds, read);
        QCOMPARE(withTexts, withTheHeads);
        for (const qint64 id : ids) {
            QByteArray text;
            const bool found = dao()->readTextMessageTextPieces(id, pieceBytes, [&](QByteArrayView piece) {
                // QVERIFY leaves a function with a plain return, which does not compile in a
                // reader that returns bool, so it sits in an inner function without a result.
                [&] { QVERIFY(!piece.isEmpty() && piece.size() <= pieceBytes); }();
                // Pieces are joined as bytes and compared only when complete, since a single piece
                // may end in the middle of a character.
                text.append(piece);
                return true;
            });
            // For the null text the call reports true although no piece is handed over. For a
            // missing id it reports false and the text stays empty.
            QCOMPARE(found, read.contains(id));
            QCOMPARE(text, stored.value(id).text().toUtf8());
        }
        // A reader that has had enough is handed no more.
        int pieces = 0;
        // Message 4 would give 2000 pieces of one byte. The reader returns true for the first two
        // and false for the third, which ends the reading. The call still returns true, because
        // the message was found.
        QVERIFY(dao()->readTextMessageTextPieces(4, 1, [&](QByteArrayView) { return ++pieces < 3; }));
        QCOMPARE(pieces, 3);
    }

    void topLevelIdRangeOfATimeRange_data()
    {
        QTest::addColumn<TimeRange>("timeRange");
        QTest::addColumn<EntityIdRange>("expected");
        // The message created at 300 falls on the excluded end, so only message 2 at 200 remains.
        QTest::newRow("inside") << TimeRange(150, 300) << EntityIdRange(2, 2);
        QTest::newRow("start included, end excluded") << TimeRange(100, 301) << EntityIdRange(1, 3);
        // No top-level message lies at or after 301, so there is no first id and the range is
        // null. The next row lacks a last id in the same way, because 100 is the excluded end.
        QTest::newRow("after everything") << TimeRange(301, 10000) << EntityIdRange();
        QTest::newRow("before everything") << TimeRange(0, 100) << EntityIdRange();
        // The first top-level message from 210 on is 3 and the last one before 290 is 2, which
        // gives the reversed range 3 to 2. Range deletion treats such a range as empty.
        QTest::newRow("between two messages, reply inside ignored") << TimeRange(210, 290) << EntityIdRange(3, 2);
    }

    void topLevelIdRangeOfATimeRange()
    {
        QFETCH(TimeRange, timeRange);
        QFETCH(EntityIdRange, expected);
        insert(textMessage(1, kTextAuthor, kTextRoom, 0, 100));
        insert(textMessage(2, kTextAuthor, kTextRoom, 0, 200));
        insert(textMessage(3, kTextAuthor, kTextRoom, 0, 300));
        // Reply 4 and message 5 of the other room were both created at 250. They must not affect
        // the result, neither in "inside" nor between two messages.
        insert(textMessage(4, kTextAuthor, kTextRoom, 1, 250));
        insert(textMessage(5, kTextAuthor, kTextOtherRoom, 0, 250));
        QCOMPARE(dao()->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(kTextRoom, timeRange), expected);
    }

    void rangeDeletionTakesWholeThreads_data()
    {
        QTest::addColumn<EntityIdRange>("range");
        // In the first row 1, 2 and 3 go and take the replies 5 and 8 with them, though both ids
        // lie above the range. Message 7 stays: it names parent 2 but belongs to the other room.
        QTest::addColumn<QList<qint64>>("remaining");
        // Room: top-level 1, 2, 3, 4; replies 5 (to 2), 6 (to 4), 8 (to 1); OtherRoom: 7 naming parent 2.
        QTest::newRow("later reply of a thread goes too") << EntityIdRange(1, 3) << QList<qint64>{4, 6, 7};
        // The range is matched against the top-level message of a thread. Reply 6 belongs to 4,
        // which is outside, so it is kept.
        QTest::newRow("reply in the range, thread outside") << EntityIdRange(6, 6) << QList<qint64>{1, 2, 3, 4, 5, 7, 8};
        QTest::newRow("null range deletes nothing") << EntityIdRange() << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("reversed range deletes nothing")
            << EntityIdRange(3, 2) << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
    }

    void rangeDeletionTakesWholeThreads()
    {
        QFETCH(EntityIdRange, range);
        QFETCH(QList<qint64>, remaining);
        for (qint64 id : {1, 2, 3, 4})
            insert(textMessage(id, kTextAuthor, kTextRoom));
        insert(textMessage(5, kTextAuthor, kTextRoom, 2));
        insert(textMessage(6, kTextAuthor, kTextRoom, 4));
        insert(textMessage(7, kTextAuthor, kTextOtherRoom, 2));
        insert(textMessage(8, kTextOtherAuthor, kTextRoom, 1));
        // The range refers to top-level messages of this one room, and the replies follow their
        // parent whatever their own id is.
        dao()->deleteTextMessagesByRoomIdAndTextMessageIdRange(kTextRoom, range);
        QCOMPARE(remainingIds(), remaining);
    }

    void bulkDeletions()
    {
        insert(textMessage(1, kTextAuthor, kTextRoom));
        insert(textMessage(2, kTextOtherAuthor, kTextRoom));
        insert(textMessage(3, kTextAuthor, kTextOtherRoom));
        insert(textMessage(4, kTextOtherAuthor, kTextOtherRoom));
        // Deleting by user reaches into all rooms, so 1 and 3 disappear. The next call deletes by
        // room and removes 4 whoever wrote it.
        dao()->deleteTextMessagesByUserId(kTextAuthor);
        QCOMPARE(remainingIds(), (QList<qint64>{2, 4}));
        dao()->deleteTextMessagesByRoomId(kTextOtherRoom);
        QCOMPARE(remainingIds(), (QList<qint64>{2}));
        dao()->deleteTextMessageByTextMessageId(2);
        QCOMPARE(remainingIds(), QList<qint64>());
    }

    void nextIdsCountFromOne()
    {
        QCOMPARE(dao()->nextTextMessageId(), qint64(1));
        // Nothing was inserted in between, so each call uses up an id by itself and does not look
        // at the highest stored one.
        QCOMPARE(dao()->nextTextMessageId(), qint64(2));
    }

    void readMarksWriteOnlyTheReadersEntry()
    {
        TextMessage message = textMessage(1, kTextAuthor, kTextRoom, 0, 100);
        message.properties().textMessageReadTimestamps().insert(kTextOtherAuthor, 50);
        insert(message);
        insert(textMessage(2, kTextAuthor, kTextRoom, 0, 200));
        storage_test::runEventLoopTurn();
        // Taken before any read mark is set, to show at the end that marks leave the checksum as
        // it was.
        const QByteArray checksum = dao()->textMessageSummaryChecksumByRoomId(kTextRoom, 10);

        {
            storage_test::SqlStatementLog log(m_fixture->path());
            // An empty set must return before any statement reaches the database.
            dao()->setTextMessageReadTimestampsByTextMessageIds({}, kTextAuthor, 500);
            QCOMPARE(log.statements(), QStringList());
        }
        // Id 99 is not stored. It is skipped without an error, and no row is created for it.
        dao()->setTextMessageReadTimestampsByTextMessageIds({1, 99}, kTextAuthor, 500);
        // A second mark by the same reader replaces the first, so 600 is expected below and not
        // 500.
        dao()->setTextMessageReadTimestampsByTextMessageIds({1}, kTextAuthor, 600);

        const TextMessage read = dao()->findTextMessageByTextMessageId(1);
        // The 50 of the other reader survives, so a mark changes one entry of the properties and
        // does not replace the whole set.
        QCOMPARE(read.properties().textMessageReadTimestamps().userIdToReadUtcMillis(),
                 (IdToTime{{kTextAuthor, 600}, {kTextOtherAuthor, 50}}));
        // The last-modified time stays at 100. The checksum is made from ids and these times,
        // which is why it cannot change either.
        QCOMPARE(read.lastModifiedUtcMillis(), qint64(100));
        QVERIFY(dao()->findTextMessageByTextMessageId(2).properties().textMessageReadTimestamps().isEmpty());
        QVERIFY(dao()->findTextMessageByTextMessageId(99).isNull());
        QCOMPARE(dao()->textMessageSummaryChecksumByRoomId(kTextRoom, 10), checksum);
    }

    void unreadMessagesOfARoomAreStampedOnce()
    {
        insert(textMessage(1, kTextAuthor, kTextRoom));
        // Already read at 100. Its time must survive the later stamp of 700, and its id must not
        // be returned.
        TextMessage readBefore = textMessage(2, kTextOtherAuthor, kTextRoom);
        readBefore.properties().textMessageReadTimestamps().insert(kTextAuthor, 100);
        insert(readBefore);
        insert(textMessage(3, kTextAuthor, kTextRoom, 1));
        insert(textMessage(4, kTextAuthor, kTextOtherRoom));

        // Returns the ids it has stamped: 1, which is the reader's own message, and the reply 3.
        // Message 2 was read before and message 4 is in the other room.
        QCOMPARE(idsOf(dao()->setReadTimestampsForUnreadTextMessagesInRoom(kTextRoom, kTextAuthor, 700)), (QList<qint64>{1, 3}));
        for (qint64 id : {1, 3})
            QCOMPARE(dao()->findTextMessageByTextMessageId(id).properties().textMessageReadTimestamps().readUtcMillis(
                         kTextAuthor),
                     qint64(700));
        QCOMPARE(dao()->findTextMessageByTextMessageId(2).properties().textMessageReadTimestamps().readUtcMillis(kTextAuthor),
                 qint64(100));
        QVERIFY(dao()->findTextMessageByTextMessageId(4).properties().textMessageReadTimestamps().isEmpty());

        // The log starts after the first call, so it covers only the second one. With nothing left
        // unread, that call may read but must not write.
        storage_test::SqlStatementLog log(m_fixture->path());
        QCOMPARE(idsOf(dao()->setReadTimestampsForUnreadTextMessagesInRoom(kTextRoom, kTextAuthor, 800)), QList<qint64>());
        for (const QString& statement : log.statements())
            QVERIFY2(statement.startsWith("SELECT "), qPrintable(statement));
    }

    void unreadSummaryFollowsMembershipsAndReadMarks()
    {
        constexpr qint64 RoomA = kTextRoom, RoomB = kTextOtherRoom, NotJoined = 3;
        // The user belongs to rooms A and B but not to room 3, so message 4 must stay out of the
        // summary even though it has no read mark.
        m_fixture->addMembership(kTextAuthor, RoomA);
        m_fixture->addMembership(kTextAuthor, RoomB);
        m_fixture->addMembership(kTextOtherAuthor, NotJoined);
        insert(textMessage(1, kTextOtherAuthor, RoomA));
        insert(textMessage(2, kTextOtherAuthor, RoomA));
        insert(textMessage(3, kTextOtherAuthor, RoomB));
        insert(textMessage(4, kTextOtherAuthor, NotJoined));
        insert(textMessage(5, kTextAuthor, RoomA, 1)); // the user's own reply, unstamped
        // Leaves 1 and 5 unread in room A and nothing in room B.
        dao()->setTextMessageReadTimestampsByTextMessageIds({2, 3}, kTextAuthor, 900);

        const UnreadTextMessagesSummary summary = dao()->unreadTextMessagesSummaryByUserId(kTextAuthor);
        QVERIFY(!summary.isNull());
        QCOMPARE(summary.userId(), kTextAuthor);
        // Room B is missing from the map and not listed with an empty set. The user's own reply 5
        // counts as unread because it has no mark.
        QCOMPARE(summary.unreadTextMessageIdsByRoomId(), (UnreadTextMessagesSummary::Map{{RoomA, {1, 5}}}));

        // User 99 does not exist and has no memberships. The result is still a valid summary with
        // an empty map, not a null one.
        const UnreadTextMessagesSummary withoutRooms = dao()->unreadTextMessagesSummaryByUserId(99);
        QVERIFY(!withoutRooms.isNull());
        QVERIFY(withoutRooms.unreadTextMessageIdsByRoomId().isEmpty());
    }

    void lastModifiedMaps()
    {
        // Messages 1, 2, 4 and 5 go to the first room, with 4 as a reply to 1, and message 3 goes
        // to the other. The time is 100 times the id, so a mixed-up pair is easy to spot.
        for (qint64 id = 1; id <= 5; ++id)
            insert(textMessage(id, kTextAuthor, id == 3 ? kTextOtherRoom : kTextRoom, id == 4 ? 1 : 0, 100 * id));
        QCOMPARE(IdToTime(dao()->textMessageIdToLastModifiedMap(kTextRoom)),
                 (IdToTime{{1, 100}, {2, 200}, {4, 400}, {5, 500}}));
        // Both ends of the range are included. Id 3 lies inside it but is in the other room.
        QCOMPARE(IdToTime(dao()->textMessageIdToLastModifiedMap(kTextRoom, EntityIdRange(2, 4))),
                 (IdToTime{{2, 200}, {4, 400}}));
        // A null range gives an empty map and is not taken as a request for the whole room.
        QVERIFY(dao()->textMessageIdToLastModifiedMap(kTextRoom, EntityIdRange()).isEmpty());
        QVERIFY(dao()->textMessageIdToLastModifiedMap(3).isEmpty());
    }

    void summaryChecksums()
    {
        // A room without messages has no pages, so the checksum is the SHA-1 of zero bytes and not
        // an empty value.
        QCOMPARE(dao()->textMessageSummaryChecksumByRoomId(kTextRoom, 2), sha1(QByteArray()));
        insert(textMessage(1, kTextAuthor, kTextRoom, 0, 100));
        insert(textMessage(2, kTextAuthor, kTextRoom, 0, 200));
        insert(textMessage(3, kTextAuthor, kTextRoom, 1, 300));
        insert(textMessage(4, kTextAuthor, kTextOtherRoom, 0, 400));
        // Messages are hashed page by page, and the result is the hash of the page hashes. With
        // two per page, the first page holds 1 and 2 and the second only 3, a reply, which
        // therefore counts as well.
        const QByteArray first = sha1(entryBytes(1, 100) + entryBytes(2, 200));
        const QByteArray second = sha1(entryBytes(3, 300));
        QCOMPARE(dao()->textMessageSummaryChecksumByRoomId(kTextRoom, 2), sha1(first + second));
        const QByteArray onePerPage = sha1(sha1(entryBytes(1, 100)) + sha1(entryBytes(2, 200)) + second);
        // A page size of 0 works like 1, so the loop over the pages still moves forward. The page
        // size is part of the result: two sides get equal checksums only if they use the same one.
        QCOMPARE(dao()->textMessageSummaryChecksumByRoomId(kTextRoom, 0), onePerPage);
        QCOMPARE(dao()->textMessageSummaryChecksumByRoomId(kTextRoom, 1), onePerPage);
    }

    void discussionChart()
    {
        insert(textMessage(1, kTextAuthor, kTextRoom, 0, 10));
        insert(textMessage(2, kTextAuthor, kTextRoom, 1, 20));
        insert(textMessage(3, kTextAuthor, kTextRoom, 0, 30));
        insert(textMessage(4, kTextAuthor, kTextRoom, 1, 40));
        insert(textMessage(5, kTextAuthor, kTextRoom, 99, 50));
        insert(textMessage(6, kTextAuthor, kTextOtherRoom, 0, 60));
        // Replies are grouped under the parent id they name. Message 5 names 99, which is not
        // stored, and still gets its own group, while 99 does not appear among the top-level ids.
        // Message 6 is left out because of its room.
        const DiscussionChart expected(kTextRoom, {1, 3}, {{1, {2, 4}}, {99, {5}}},
                                       {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}});
        QCOMPARE(dao()->discussionChartByRoomId(kTextRoom), expected);
        const DiscussionChart empty = dao()->discussionChartByRoomId(3);
        // A room without messages still gives a chart that carries the room id, so callers can
        // tell it from a null chart.
        QVERIFY(!empty.isNull());
        QCOMPARE(empty, DiscussionChart(3, {}, {}, {}));
    }

    void issueChart_data()
    {
        QTest::addColumn<IssueFilter>("filter");
        QTest::addColumn<IssueChart>("expected");
        // Rooms, authors and assignees are collected from the matching issues. Assignee 7 comes
        // from issue 1, and 8 and 9 from issue 3.
        QTest::newRow("empty filter, replies included")
            << IssueFilter() << IssueChart({{IssueStatus::ToDo, {1, 3}}, {IssueStatus::Done, {2}}}, {kTextRoom, kTextOtherRoom},
                                           {kTextAuthor, kTextOtherAuthor}, {7, 8, 9});
        // Issue 3 is in the other room, so it drops out together with its assignees 8 and 9.
        QTest::newRow("one room") << IssueFilter({}, {kTextRoom}, {}, {}, {}, {}, false)
                                  << IssueChart({{IssueStatus::ToDo, {1}}, {IssueStatus::Done, {2}}}, {kTextRoom},
                                                {kTextAuthor, kTextOtherAuthor}, {7});
        QTest::newRow("one author") << IssueFilter({kTextOtherAuthor}, {}, {}, {}, {}, {}, false)
                                    << IssueChart({{IssueStatus::Done, {2}}}, {kTextRoom}, {kTextOtherAuthor}, {});
        // Room 3 exists but has no issues, and the result equals a default-built chart.
        QTest::newRow("no match") << IssueFilter({}, {3}, {}, {}, {}, {}, false) << IssueChart();
    }

    void issueChart()
    {
        QFETCH(IssueFilter, filter);
        QFETCH(IssueChart, expected);
        insert(issue(1, kTextAuthor, kTextRoom, 0, IssueStatus::ToDo, {7}));
        insert(issue(2, kTextOtherAuthor, kTextRoom, 1, IssueStatus::Done, {}));
        insert(issue(3, kTextAuthor, kTextOtherRoom, 0, IssueStatus::ToDo, {8, 9}));
        // A regular message in a matching room, which must not turn up in any chart.
        insert(textMessage(4, kTextAuthor, kTextRoom));
        QCOMPARE(dao()->issueChart(filter), expected);
    }

    void reopeningKeepsRowsAndSchema()
    {
        insert(textMessage(1, kTextAuthor, kTextRoom));
        // Read through the file path before the storage is reopened, to compare with what the
        // second opening leaves there.
        const QStringList schema = storage_test::schemaOf(m_fixture->path());
        // The test runs no event loop turn after the insert, so closing the storage has to save
        // the pending write for message 1 to be found again.
        m_fixture->reopen();
        QCOMPARE(remainingIds(), (QList<qint64>{1}));
        QCOMPARE(storage_test::schemaOf(m_fixture->path()), schema);
        // Each schema entry joins type, name, table and SQL text with bars. The match is on the
        // full text, so even a change of spacing in the CREATE INDEX statement fails here.
        QVERIFY(schema.contains("index|IDX_TEXT_MESSAGE_USER_ID|TEXT_MESSAGE|CREATE INDEX IDX_TEXT_MESSAGE_USER_ID ON "
                                "TEXT_MESSAGE(USER_ID)"));
        QVERIFY(schema.contains("index|IDX_TEXT_MESSAGE_ROOM_ID|TEXT_MESSAGE|CREATE INDEX IDX_TEXT_MESSAGE_ROOM_ID ON "
                                "TEXT_MESSAGE(ROOM_ID)"));
    }
};

KORVEL_TEST_CLASS(tst_TextMessageDao)
#include "tst_textmessagedao.moc"
