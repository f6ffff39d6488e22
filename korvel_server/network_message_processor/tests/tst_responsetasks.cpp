// The two response tasks on the global thread pool and the users-to-rooms chart they are given:
// the chart's users and rooms per requester, the null chart for a current checksum, pages of a
// room's messages, and the answer arriving queued on the main thread after the task is gone.

#include "HandlerFixture.h"

#include <network_message_processor/impl/CreateTextMessagePagesResponseTask.h>
#include <network_message_processor/impl/CreateUsersToRoomsChartResponseTask.h>
#include <network_message_processor/impl/UsersToRoomsChartBuilder.h>

#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/EntityPageList.h>
#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/TextMessageType.h>

#include <test_support/TestMain.h>

#include <QThreadPool>

using namespace client_server_protocol;
using network_message_processor_impl::CreateTextMessagePagesResponseTask;
using network_message_processor_impl::CreateUsersToRoomsChartResponseTask;
using network_message_processor_impl::UsersToRoomsChartBuilder;

namespace
{
// Starts the task on the global pool, waits until the pool is done with it (and has deleted it),
// then serves the event loop until its queued answer arrives on the main thread.
template <typename Task, typename ResponseClass>
std::unique_ptr<ResponseClass> runTask(Task* task, bool* wasGoneFirst)
{
    // Lives on the main thread and serves as the context of the connection. Because done is
    // emitted on a pool thread, Qt queues the call and runs the lambda here.
    QObject receiver;
    // Tells whether the task still exists without touching it. The raw pointer must not be used
    // after start(), since the pool deletes the task when it has run.
    QPointer<Task> alive(task);
    std::unique_ptr<ResponseClass> response;
    bool answeredOnMainThread = false;
    QObject::connect(task, &Task::done, &receiver, [&](ResponseClass* r) {
        answeredOnMainThread = QThread::currentThread() == receiver.thread();
        *wasGoneFirst = alive.isNull();
        // Takes ownership of the response, which the signal carries as a raw pointer.
        response.reset(r);
    });
    QThreadPool::globalInstance()->start(task, 0);
    // Blocks the main thread without serving events, so the queued answer cannot be delivered
    // until the task has finished. That fixes the order which wasGoneFirst reports.
    QThreadPool::globalInstance()->waitForDone();
    // Limits the wait to 60 seconds. If no answer comes, the result is null and wasGoneFirst keeps
    // the value the caller gave it.
    const QDeadlineTimer patience(60000);
    while (!response && !patience.hasExpired())
        QTest::qWait(1);
    if (!answeredOnMainThread)
        qWarning() << "answered off the main thread";
    return response;
}
}

class tst_ResponseTasks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HandlerFixture> m_fixture;

    // Writes straight to the engine with a fixed text; the tests look at authors, ids and counts,
    // not at the contents.
    void post(qint64 userId, qint64 roomId)
    {
        m_fixture->engine()->textMessageEngine()->createTextMessage(userId, roomId, 0, TextMessageType::Regular,
                                                                    TextMarkupType::TextPlain, QStringLiteral("hi"),
                                                                    TextMessageProperties());
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<HandlerFixture>();
        QVERIFY(m_fixture->isValid());
        // 1 administrator; 2 and 3 share room 10; 4 wrote in room 10 and left it; 5 only in room 20;
        // 6 in no room.
        for (qint64 userId = 1; userId <= 6; ++userId)
            m_fixture->addUser(userId, userId == 1);
        m_fixture->addRoom(10, {2, 3, 4});
        m_fixture->addRoom(20, {5});
        post(4, 10);
        // Comes after the post, so user 4 remains as an author without being a member. Room 10
        // keeps the relations of users 2 and 3, which are the 2 expected in the member row.
        m_fixture->engine()->userToRoomRelationEngine()->deleteUserToRoomRelation(4, 10);
    }

    void cleanup() { m_fixture.reset(); }

    void chartContents_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QList<qint64>>("userIds");
        QTest::addColumn<QList<qint64>>("roomIds");
        QTest::addColumn<int>("relationCount");
        // Being an administrator widens the users, not the rooms: all six are listed although the
        // room list and the relations are empty.
        QTest::newRow("administrator in no room: every user") << qint64(1) << QList<qint64>{1, 2, 3, 4, 5, 6}
                                                              << QList<qint64>{} << 0;
        // Users 2 and 3 come from the relations and 4 from the message he left behind. User 5
        // shares no room with the requester and is absent.
        QTest::newRow("member: members, authors, itself") << qint64(2) << QList<qint64>{2, 3, 4}
                                                          << QList<qint64>{10} << 2;
        QTest::newRow("in no room: itself") << qint64(6) << QList<qint64>{6} << QList<qint64>{} << 0;
        QTest::newRow("not found: nobody") << qint64(99) << QList<qint64>{} << QList<qint64>{} << 0;
    }

    void chartContents()
    {
        QFETCH(qint64, userId);
        QFETCH(QList<qint64>, userIds);
        QFETCH(QList<qint64>, roomIds);
        QFETCH(int, relationCount);

        // Has to be announced before the chart is built. Qt Test also fails the row if the message
        // does not come, so the log line is part of what is tested.
        if (userId == 99)
            QTest::ignoreMessage(QtCriticalMsg, "User not found by userId=99.");
        const UsersToRoomsChart chart = UsersToRoomsChartBuilder(userId, m_fixture->engine()).build();
        // An unknown user gets an empty chart that still names him as its target. A null chart has
        // another meaning: it tells the requester that his checksum is current.
        QVERIFY(!chart.isNull());
        QCOMPARE(chart.targetUserId(), userId);
        QCOMPARE(chart.userIdToLastModifiedPairs().keys(), userIds);
        QCOMPARE(chart.roomIdToLastModifiedPairs().keys(), roomIds);
        QCOMPARE(chart.userToRoomRelations().size(), relationCount);
    }

    void chartTask_data()
    {
        QTest::addColumn<bool>("sendCurrentChecksum");
        QTest::addColumn<QByteArray>("checksum");
        // The checksum column stays empty because this function runs before init(), when there is
        // no data to compute it from. The test fills it in.
        QTest::newRow("current checksum: null chart") << true << QByteArray();
        QTest::newRow("empty checksum: whole chart") << false << QByteArray();
        QTest::newRow("other checksum: whole chart") << false << QByteArray(20, 'x');
    }

    void chartTask()
    {
        QFETCH(bool, sendCurrentChecksum);
        QFETCH(QByteArray, checksum);

        // The chart is built here and handed to the task, which then has only to compare the
        // checksums and answer.
        const UsersToRoomsChart chart = UsersToRoomsChartBuilder(2, m_fixture->engine()).build();
        if (sendCurrentChecksum)
            checksum = chart.checksum();
        bool wasGoneFirst = false;
        const auto response = runTask<CreateUsersToRoomsChartResponseTask, UsersToRoomsChartResponse>(
            new CreateUsersToRoomsChartResponseTask(UsersToRoomsChartRequest(31, checksum), chart), &wasGoneFirst);
        QVERIFY(response);
        QVERIFY(wasGoneFirst);
        QCOMPARE(response->requestId(), 31);
        QCOMPARE(response->error().errorCode(), ResponseErrorCode(ResponseErrorCode::NoError));
        // An empty or different checksum brings back the whole chart, equal to the one passed in;
        // a matching one brings the null chart.
        QCOMPARE(response->chart(), sendCurrentChecksum ? UsersToRoomsChart() : chart);
    }

    void pagesTask_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<int>("messageCount");
        QTest::addColumn<qint32>("perPage");
        QTest::addColumn<QList<int>>("pageSizes");
        // Seven messages at three per page fill two pages and leave one message for the last.
        QTest::newRow("7 by 3") << qint64(20) << 7 << 3 << QList<int>{3, 3, 1};
        QTest::newRow("no messages") << qint64(20) << 0 << 3 << QList<int>{};
        // A page size of 0 is treated as 1, so two messages give two pages.
        QTest::newRow("0 per page: one each") << qint64(20) << 2 << 0 << QList<int>{1, 1};
    }

    void pagesTask()
    {
        QFETCH(qint64, roomId);
        QFETCH(int, messageCount);
        QFETCH(qint32, perPage);
        QFETCH(QList<int>, pageSizes);

        for (int i = 0; i < messageCount; ++i)
            post(5, roomId);
        TextMessageEngine* messages = m_fixture->engine()->textMessageEngine();
        // Taken after the posts, and passed to the task as its list of messages. The same map
        // supplies the expected ids below.
        const EntityIdToLastModifiedMap map = messages->textMessageIdToLastModifiedMap(roomId);
        bool wasGoneFirst = false;
        const auto response = runTask<CreateTextMessagePagesResponseTask, TextMessagePagesResponse>(
            new CreateTextMessagePagesResponseTask(TextMessagePagesRequest(32, roomId, perPage), map), &wasGoneFirst);
        QVERIFY(response);
        QVERIFY(wasGoneFirst);
        QCOMPARE(response->requestId(), 32);
        QCOMPARE(response->roomId(), roomId);
        // Checked before the loop, so at(i) stays within the pages.
        QCOMPARE(response->pages().size(), pageSizes.size());
        const QList<qint64> ids = map.keys();
        // Index of the first message of the current page. For 7 by 3 the pages run over the
        // indexes 0 to 2, 3 to 5 and 6 to 6, so they follow each other without a gap or an
        // overlap.
        int first = 0;
        for (int i = 0; i < pageSizes.size(); ++i) {
            QCOMPARE(response->pages().at(i).firstEntityId(), ids.at(first));
            first += pageSizes.at(i);
            QCOMPARE(response->pages().at(i).lastEntityId(), ids.at(first - 1));
        }
    }
};

KORVEL_TEST_CLASS(tst_ResponseTasks)
#include "tst_responsetasks.moc"
