/*
 * Builds an engine over a seeded database and turns the events it emits into short texts that
 * tests can compare. The constructor creates the storage, hands it to the engine, seeds it and
 * only then connects the recorder, which adds two texts for an event: the one from describe() and
 * the event's own debug text. takeEvents() empties both lists, so a test reads debugTexts() before
 * it. The helpers in the unnamed namespace write the parts that describe() puts together.
 */
#include "EngineFixture.h"

#include <test_support/LogCapture.h>

#include <engine/EngineEvents.h>

#include <storage/AttachmentDao.h>
#include <storage/AttachmentDownloadTaskDao.h>
#include <storage/AttachmentUploadTaskDao.h>
#include <storage/RoomDao.h>
#include <storage/StorageCache.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QStringList>

namespace engine_test
{
// Keeps the order of capture, so tests can compare whole lists of lines.
QStringList levelled(const LogCapture& log)
{
    QStringList lines;
    for (const LogCapture::Line& line : log.lines()) {
        // A line that is neither critical nor warning gets "D: ", whatever its type.
        const char* level = line.type == QtCriticalMsg ? "C: " : line.type == QtWarningMsg ? "W: " : "D: ";
        lines.append(QLatin1String(level) + line.text);
    }
    return lines;
}

// Quotes inside the text are not escaped.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

namespace
{
// Reply 101 to message 100 in room 10 reads "101@10^100"; the top-level message 100 reads
// "100@10", as a parent id of 0 adds nothing.
QString describeMessage(const TextMessage& textMessage)
{
    QString text = QStringLiteral("%1@%2").arg(textMessage.textMessageId()).arg(textMessage.roomId());
    if (textMessage.parentTextMessageId() > 0)
        text += QStringLiteral("^%1").arg(textMessage.parentTextMessageId());
    return text;
}

// Keeps the order of the set's list and gives "[]" for an empty one, so an event without messages
// still shows.
QString describeMessages(const TextMessageSet& textMessages)
{
    QStringList texts;
    for (const TextMessage& textMessage : textMessages.list())
        texts.append(describeMessage(textMessage));
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Attachment 1001 on message 101 in room 10 reads "1001 on 101@10".
QString describeAttachment(const Attachment& attachment)
{
    return QStringLiteral("%1 on %2@%3").arg(attachment.attachmentId()).arg(attachment.textMessageId()).arg(attachment.roomId());
}

QString describeIds(const FlatSet<qint64>& ids)
{
    return QLatin1Char('{') + ids.joinToString(10) + QLatin1Char('}');
}

template <typename Event>
const Event& as(const EngineEvent& event)
{
    // A failed cast throws: the event lost its class on the way.
    return dynamic_cast<const Event&>(event);
}
}

// m_path is built from m_dir, which works because the class declares m_dir first; members are
// initialised in order of declaration.
EngineFixture::EngineFixture() : m_path(m_dir.filePath(QStringLiteral("korvel.db")))
{
    m_storage = createStorageCache(new StorageImpl(m_path, nullptr), nullptr);
    // The engine takes over the storage, so m_storage is a plain pointer that nothing here
    // deletes.
    m_engine.reset(Engine::create(m_storage, nullptr));
    seed();
    // The engine is also the context object, so the connection ends with it. The recorder writes
    // into this fixture, so an engine taken with releaseEngine() must not emit once the fixture is
    // gone.
    QObject::connect(m_engine.get(), &Engine::engineEvent, m_engine.get(), [this](const EngineEvent& event) {
        // Turned into text during delivery: the event arrives by reference and may be a temporary
        // of the emitting method, and a copy as a plain EngineEvent would lose the fields of its
        // class.
        m_events.append(describe(event));
        m_debugTexts.append(event.toString());
    });
}

// Members are destroyed in reverse order of declaration, so the engine, and with it the storage,
// is gone before m_dir removes the folder that holds the database.
EngineFixture::~EngineFixture() = default;

// The caller must delete the returned engine. Afterwards engine() and storage() must not be
// called, as both would dereference null.
Engine* EngineFixture::releaseEngine()
{
    m_storage = nullptr;
    return m_engine.release();
}

// A second call with no event in between returns an empty list.
QStringList EngineFixture::takeEvents()
{
    m_debugTexts.clear();
    return std::exchange(m_events, QStringList());
}

// The last two values are derived from the id, so they differ between messages and can be
// foretold: message 100 gets 1100 and 2100.
TextMessage EngineFixture::message(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                                   const QString& text)
{
    return TextMessage(textMessageId, userId, roomId, parentTextMessageId, TextMessageType::Regular,
                       TextMarkupType::TextPlain, text, TextMessageProperties(), 1000 + textMessageId,
                       2000 + textMessageId);
}

// Built on the same pattern as message(): attachment 1000 gets 4000 and 5000 as its last two
// values.
Attachment EngineFixture::attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, const QString& fileName,
                                     qint64 fileSize)
{
    return Attachment(attachmentId, textMessageId, roomId, AttachmentState::Initial, fileName, fileSize, QByteArray(),
                      AttachmentProperties(), 3000 + attachmentId, 4000 + attachmentId);
}

// Goes from the referenced to the referring: users and rooms before memberships, message 100
// before its replies, attachments before the tasks on them. The DAOs are called directly, past the
// checks and events of the engine.
void EngineFixture::seed()
{
    for (const qint64 userId : {1, 2, 3}) {
        m_storage->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                       QStringLiteral("hash"), UserStatus::Active, false,
                                                       UserProperties(), 1, 1));
    }
    for (const qint64 roomId : {10, 11}) {
        m_storage->roomDao()->insertOrReplaceRoom(
            Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1));
    }
    // User 1 is in both rooms while users 2 and 3 share none, so the mutual rooms query has a
    // different answer for each: users 1, 2 and 3 for user 1, users 1 and 2 for user 2, users 1
    // and 3 for user 3. Only the first pair spells out its type, from which the list's element
    // type is deduced.
    for (const auto& [userId, roomId] : {std::pair<qint64, qint64>{1, 10}, {2, 10}, {1, 11}, {3, 11}}) {
        m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
    }
    TextMessageDao* messages = m_storage->textMessageDao();
    messages->insertTextMessage(message(100, 1, 10));
    messages->insertTextMessage(message(101, 2, 10, 100));
    messages->insertTextMessage(message(102, 1, 10, 100));
    messages->insertTextMessage(message(200, 3, 11));
    AttachmentDao* attachments = m_storage->attachmentDao();
    attachments->insertAttachment(attachment(1000, 100, 10));
    attachments->insertAttachment(attachment(1001, 101, 10));
    attachments->insertAttachment(attachment(1002, 102, 10));
    // Attachments 1001 and 1002 stay without tasks, so tests have both cases at hand.
    m_storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
        AttachmentUploadTask(1000, QStringLiteral("/tmp/upload-1000"), AttachmentUploadTaskState::Active));
    m_storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
        AttachmentDownloadTask(1000, QStringLiteral("/tmp/download-1000"), AttachmentDownloadTaskState::Active));
}

// Each case casts to the class that its type value stands for; if the two disagree, as() throws
// and the mismatch does not pass as a wrong text.
QString EngineFixture::describe(const EngineEvent& event)
{
    const QString name = event.type().name();
    switch (event.type().value()) {
    case EngineEventType::UserToRoomRelationCreatedEngineEvent: {
        const auto& e = as<UserToRoomRelationCreatedEngineEvent>(event);
        return name + QStringLiteral(" %1:%2").arg(e.userId()).arg(e.roomId());
    }
    case EngineEventType::UserToRoomRelationUpdatedEngineEvent: {
        const auto& e = as<UserToRoomRelationUpdatedEngineEvent>(event);
        return name + QStringLiteral(" %1:%2").arg(e.userId()).arg(e.roomId());
    }
    // The users to notify are part of the text, so a test also catches a set that was taken after
    // the delete.
    case EngineEventType::UserToRoomRelationDeletedEngineEvent: {
        const auto& e = as<UserToRoomRelationDeletedEngineEvent>(event);
        return name + QStringLiteral(" %1:%2 notify ").arg(e.userId()).arg(e.roomId()) + describeIds(e.usersToNotify());
    }
    // The suffix tells the two kinds of creation apart: "[100@10] new" when the event is flagged
    // as newly created, "[100@10] bulk" when not.
    case EngineEventType::TextMessagesCreatedEngineEvent: {
        const auto& e = as<TextMessagesCreatedEngineEvent>(event);
        return name + QLatin1Char(' ') + describeMessages(e.textMessages())
               + (e.isNewlyCreated() ? QStringLiteral(" new") : QStringLiteral(" bulk"));
    }
    // Old and new messages are both written out, so a move shows: "[101@11] old [101@10^100]" is a
    // reply that became a top-level message in another room.
    case EngineEventType::TextMessagesUpdatedEngineEvent: {
        const auto& e = as<TextMessagesUpdatedEngineEvent>(event);
        return name + QLatin1Char(' ') + describeMessages(e.textMessages()) + QStringLiteral(" old ")
               + describeMessages(e.oldTextMessages());
    }
    case EngineEventType::TextMessageDeletedEngineEvent:
        return name + QLatin1Char(' ') + describeMessage(as<TextMessageDeletedEngineEvent>(event).deletedTextMessage());
    case EngineEventType::AttachmentCreatedEngineEvent:
        return name + QLatin1Char(' ') + describeAttachment(as<AttachmentCreatedEngineEvent>(event).attachment());
    // An attachment 1000 moved from message 100 to 101 within room 10 reads "1000 on 101@10 from
    // 100@10".
    case EngineEventType::AttachmentUpdatedEngineEvent: {
        const auto& e = as<AttachmentUpdatedEngineEvent>(event);
        return name + QLatin1Char(' ') + describeAttachment(e.attachment())
               + QStringLiteral(" from %1@%2").arg(e.oldAttachment().textMessageId()).arg(e.oldAttachment().roomId());
    }
    case EngineEventType::AttachmentDeletedEngineEvent: {
        const auto& e = as<AttachmentDeletedEngineEvent>(event);
        return name + QStringLiteral(" %1 of %2").arg(e.attachmentId()).arg(e.textMessageId());
    }
    case EngineEventType::AttachmentUploadTaskCreatedEngineEvent: {
        const auto& e = as<AttachmentUploadTaskCreatedEngineEvent>(event);
        return name + QStringLiteral(" %1 ").arg(e.attachmentUploadTask().attachmentId())
               + e.attachmentUploadTask().state().name() + QStringLiteral(" for ") + describeAttachment(e.attachment());
    }
    // Names the state after and before the update, so a test can check the transition itself and
    // not just its result.
    case EngineEventType::AttachmentUploadTaskUpdatedEngineEvent: {
        const auto& e = as<AttachmentUploadTaskUpdatedEngineEvent>(event);
        return name + QStringLiteral(" %1 ").arg(e.attachmentUploadTask().attachmentId())
               + e.attachmentUploadTask().state().name() + QStringLiteral(" from ")
               + e.oldAttachmentUploadTask().state().name();
    }
    case EngineEventType::AttachmentUploadTaskDeletedEngineEvent:
        return name
               + QStringLiteral(" %1").arg(as<AttachmentUploadTaskDeletedEngineEvent>(event).deletedAttachmentUploadTask().attachmentId());
    case EngineEventType::AttachmentDownloadTaskCreatedEngineEvent: {
        const auto& e = as<AttachmentDownloadTaskCreatedEngineEvent>(event);
        return name + QStringLiteral(" %1 ").arg(e.attachmentDownloadTask().attachmentId())
               + e.attachmentDownloadTask().state().name() + QStringLiteral(" for ")
               + describeAttachment(e.attachment());
    }
    case EngineEventType::AttachmentDownloadTaskUpdatedEngineEvent: {
        const auto& e = as<AttachmentDownloadTaskUpdatedEngineEvent>(event);
        return name + QStringLiteral(" %1 ").arg(e.attachmentDownloadTask().attachmentId())
               + e.attachmentDownloadTask().state().name() + QStringLiteral(" from ")
               + e.oldAttachmentDownloadTask().state().name();
    }
    case EngineEventType::AttachmentDownloadTaskDeletedEngineEvent:
        return name
               + QStringLiteral(" %1").arg(
                   as<AttachmentDownloadTaskDeletedEngineEvent>(event).deletedAttachmentDownloadTask().attachmentId());
    // Message ids 100, 101 and 200 read "{100..200}/3": the ends and the count stand in for a list
    // that could be long.
    case EngineEventType::LocalDataItemCreatedEngineEvent: {
        const QList<qint64> ids =
            as<LocalDataItemCreatedEngineEvent>(event).localDataItem().dataAsTextMessagesReadTimestamps().keys();
        // constFirst() and constLast() need a list that is not empty, so this case returns early.
        if (ids.isEmpty())
            return name + QStringLiteral(" {}");
        return name + QStringLiteral(" {%1..%2}/%3").arg(ids.constFirst()).arg(ids.constLast()).arg(ids.size());
    }
    // A type without a case of its own is still recorded, by its debug text, so it cannot slip
    // past a comparison of events.
    default:
        return event.toString();
    }
}
}
