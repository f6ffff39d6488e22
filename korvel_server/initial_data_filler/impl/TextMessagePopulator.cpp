/*
 * Builds one message per createNextItem call and hands it to the engine. The constructor takes a
 * shuffled snapshot of the rooms and prepare opens the texts; createTextMessage then derives the
 * times from the message number and draws readers, parent and author from the chosen room. Two
 * lists per room carry state from message to message: one holds recent thread starters, the other
 * the threads already picked for a reply.
 */
#include "TextMessagePopulator.h"

#include <initial_data_filler/impl/RandomDraw.h>
#include <initial_data_filler/impl/TestDataFillerContext.h>
#include <initial_data_filler/impl/TextSource.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <persistent_data_entities/IssueStatus.h>
#include <persistent_data_entities/IssueType.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/TextMessage.h>

#include <qtaux_core/prime/RandomUtil.h>

#include <QDateTime>
#include <QDebug>

#include <algorithm>
#include <cmath>

namespace initial_data_filler_impl
{
namespace
{
constexpr double YearMs = 31536000000.0;
constexpr qint64 WeekMs = 604800000;
constexpr qint64 HourMs = 3600000;
constexpr qsizetype MaxRecentTopLevel = 100;
constexpr qsizetype MaxRecentParents = 50;

// Below a week, scaled from one 32-bit draw.
qint64 randomSpanBelowAWeek()
{
    // The top 32 bits of the product are the result: a draw of 2^31 gives half a week, 302400000
    // ms. The product stays below 2^62, so it cannot overflow.
    return qint64((quint64(QRandomGenerator::global()->generate()) * quint64(WeekMs)) >> 32);
}
}

TextMessagePopulator::TextMessagePopulator(TestDataFillerContext* context)
    : TestDataPopulator(context)
{
    m_progress = PopulatorProgress(QStringLiteral("text messages"), context->config().totalNumberOfTextMessages());
    QList<qint64> roomIds;
    const RoomSet rooms = engine()->roomEngine()->selectAllRooms();
    for (const Room& room : rooms.list())
        roomIds.append(room.roomId());
    std::sort(roomIds.begin(), roomIds.end());
    // This order decides which rooms become busy, since randomRoomId favours low indexes; it has
    // to stay the same for the whole run.
    m_roomIds = shuffled(roomIds);
}

TextMessagePopulator::~TextMessagePopulator() = default;

QString TextMessagePopulator::openingLine() const
{
    return QStringLiteral("### Creating text messages...");
}

void TextMessagePopulator::prepare()
{
    m_textSource = std::make_unique<TextSource>(m_context->config().textsDirs());
    qDebug().noquote() << QStringLiteral("Found %1 rooms and %2 text files").arg(m_roomIds.size()).arg(m_textSource->fileCount());
    if (m_roomIds.isEmpty() && m_progress.totalCount() > 0)
        qWarning().noquote() << QStringLiteral("No room to write text messages into; no text message is made");
}

TestDataPopulator::Item TextMessagePopulator::createNextItem()
{
    // The empty list has to be caught here, because randomRoomId would otherwise index it at -1.
    if (m_progress.isComplete() || m_roomIds.isEmpty())
        return Item::Finished;
    createTextMessage(m_textSource->nextText());
    return Item::Made;
}

void TextMessagePopulator::createTextMessage(const QString& text)
{
    const double i = m_progress.createdCount() + 1;
    const double n = m_progress.totalCount();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Counting from 1 puts the last message at now: with n = 4 the first is 273.75 days old and
    // the fourth is new. n is not zero here, since createNextItem stops at a completed count.
    const qint64 created = qint64(double(now) - (1.0 - i / n) * YearMs);
    qint64 edited = created;
    if (RandomUtil::randomChance(0.2))
        edited += randomSpanBelowAWeek();
    // Starting from the edit time keeps created <= edited <= lastModified.
    qint64 lastModified = edited;
    if (RandomUtil::randomChance(0.2))
        lastModified += randomSpanBelowAWeek();

    const qint64 roomId = randomRoomId();
    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(edited);
    TextMessageReadTimestamps readTimestamps;
    const qint64 readUntil = qMin(created + HourMs, QDateTime::currentMSecsSinceEpoch());
    for (const qint64 memberId : engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId)) {
        // For the newest message the span can be 0; raising it to 1 makes randomIndex return 0, so
        // the message is read at its creation time. A message ten minutes old draws from 600000
        // ms.
        if (!RandomUtil::randomChance(0.1))
            readTimestamps.insert(memberId, created + randomIndex(qMax<qint64>(1, readUntil - created)));
    }
    properties.setTextMessageReadTimestamps(readTimestamps);

    // 0 means no parent. A room without a thread to join also gives 0, so fewer than half of the
    // messages end up as replies.
    const qint64 parentId = RandomUtil::randomChance(0.5) ? randomParentTextMessageId(roomId) : 0;
    const QList<qint64> authors = randomUserIdsOfRoom(roomId, 1, 1);
    // A room without members has nobody to draw, which leaves -1 as the author.
    const qint64 authorId = authors.isEmpty() ? -1 : authors.first();

    TextMessageEngine* textMessageEngine = engine()->textMessageEngine();
    const qint64 textMessageId = textMessageEngine->nextTextMessageId();
    TextMessage textMessage(textMessageId, authorId, roomId, parentId, TextMessageType::Regular,
                            TextMarkupType::TextPlain, text, properties, created, lastModified);
    if (parentId == 0 && RandomUtil::randomChance(0.2))
        makeIssue(&textMessage);
    textMessageEngine->createTextMessage(textMessage);
    // A refused message never becomes a thread that later replies would name as their parent.
    if (parentId == 0 && !textMessageEngine->findTextMessageByTextMessageId(textMessageId).isNull())
        rememberTopLevelTextMessage(roomId, textMessageId);
}

qint64 TextMessagePopulator::randomRoomId() const
{
    const double u = randomUnit();
    // Cubing pulls the draw toward 0: with 100 rooms, 0.5 gives index 12, so about half of the
    // messages go to the first 13 rooms. The qMin below keeps rounding from reaching one past the
    // end.
    const qsizetype index = qsizetype(std::floor(double(m_roomIds.size()) * u * u * u));
    return m_roomIds[qMin(index, m_roomIds.size() - 1)];
}

QList<qint64> TextMessagePopulator::randomUserIdsOfRoom(qint64 roomId, qint32 lo, qint32 hi) const
{
    if (hi <= 0)
        return {};
    const QList<qint64> members = engine()->userToRoomRelationEngine()->userIdsByRoomId(roomId).values();
    if (members.isEmpty())
        return {};
    // Asking for more than there are gives everyone: 5 from a room of 3 members returns all 3.
    QList<qint64> chosen = randomDistinct(members, qsizetype(randomInRange32(lo, hi)));
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

void TextMessagePopulator::rememberTopLevelTextMessage(qint64 roomId, qint64 textMessageId)
{
    QList<qint64>& recent = m_recentTopLevelTextMessageIds[roomId];
    recent.append(textMessageId);
    // The oldest id goes first, so replies stay with threads that are recent at that point of the
    // simulated year.
    while (recent.size() > MaxRecentTopLevel)
        recent.removeFirst();
}

qint64 TextMessagePopulator::randomParentTextMessageId(qint64 roomId)
{
    // The two references point into different hashes, and neither hash gets another key while they
    // are in use, so both stay valid.
    QList<qint64>& topLevel = m_recentTopLevelTextMessageIds[roomId];
    QList<qint64>& parents = m_recentParentTextMessageIds[roomId];
    // Nine draws in ten go back to a thread already picked, which makes a few threads long. Until
    // a room has such a thread, only the one-in-ten branch can start one.
    const QList<qint64>& source = RandomUtil::randomChance(0.1) ? topLevel : parents;
    if (source.isEmpty())
        return 0;
    qint64 parentId = source[qsizetype(randomIndex(source.size()))];
    // A picked thread may since have been pushed out of the top-level list; a current one then
    // takes its place. The old id stays among the parents until newer ones displace it.
    if (!topLevel.contains(parentId)) {
        if (topLevel.isEmpty())
            return 0;
        parentId = topLevel[qsizetype(randomIndex(topLevel.size()))];
    }
    // Each id is listed once, so a thread picked often gains no extra weight.
    if (!parents.contains(parentId)) {
        parents.append(parentId);
        while (parents.size() > MaxRecentParents)
            parents.removeFirst();
    }
    return parentId;
}

void TextMessagePopulator::makeIssue(TextMessage* textMessage) const
{
    textMessage->setTextMessageType(TextMessageType::Issue);
    const QList<IssueType>& types = IssueType::allValues().values();
    const QList<IssueStatus>& statuses = IssueStatus::allValues().values();
    textMessage->properties().setIssueType(types[qsizetype(randomIndex(types.size()))]);
    textMessage->properties().setIssueStatus(statuses[qsizetype(randomIndex(statuses.size()))]);
    FlatSet<qint64> assignees;
    // The lower bound of 0 lets an issue have no assignee at all.
    for (const qint64 userId : randomUserIdsOfRoom(textMessage->roomId(), 0, 5))
        assignees.insert(userId);
    textMessage->properties().setIssueAssignees(assignees);
}
}

#include "moc_TextMessagePopulator.cpp"
