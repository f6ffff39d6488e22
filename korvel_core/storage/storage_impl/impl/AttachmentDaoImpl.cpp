#include <storage_impl/impl/AttachmentDaoImpl.h>

#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
namespace
{
EntityIdToLastModifiedMap mapFromRows(QSqlQuery& query)
{
    EntityIdToLastModifiedMap map;
    while (query.next())
        map.insert(query.value(0).toLongLong(), query.value(1).toLongLong());
    return map;
}
}

AttachmentDaoImpl::AttachmentDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    m_needs->execSqlQuery(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER NOT NULL, "
        "ROOM_ID INTEGER NOT NULL, ATTACHMENT_STATE INTEGER NOT NULL, FILE_NAME TEXT, FILE_SIZE INTEGER NOT NULL, "
        "FILE_CHECKSUM BLOB, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER "
        "NOT NULL, FOREIGN KEY (TEXT_MESSAGE_ID) REFERENCES TEXT_MESSAGE (TEXT_MESSAGE_ID), FOREIGN KEY (ROOM_ID) "
        "REFERENCES ROOM (ROOM_ID))"));
    m_needs->createIndexesIfNotExists(QStringLiteral("ATTACHMENT"),
                                      {QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("ROOM_ID")});
}

Attachment AttachmentDaoImpl::attachmentFromRow(const QSqlQuery& query)
{
    return Attachment(query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                      AttachmentState::fromInt(query.value(3).toInt()), query.value(4).toString(),
                      query.value(5).toLongLong(), query.value(6).toByteArray(),
                      AttachmentProperties::fromByteArray(query.value(7).toByteArray()), query.value(8).toLongLong(),
                      query.value(9).toLongLong());
}

qint64 AttachmentDaoImpl::nextAttachmentId()
{
    return m_needs->idCounter()->nextEntityId(EntityType::Attachment);
}

void AttachmentDaoImpl::insertAttachment(const Attachment& attachment)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "INSERT INTO ATTACHMENT (ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
        "FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)");
    query->bindValue(0, attachment.attachmentId());
    query->bindValue(1, attachment.textMessageId());
    query->bindValue(2, attachment.roomId());
    query->bindValue(3, int(attachment.attachmentState().intValue()));
    query->bindValue(4, attachment.fileName());
    query->bindValue(5, attachment.fileSize());
    query->bindValue(6, attachment.fileChecksum());
    query->bindValue(7, attachment.properties().toByteArray());
    query->bindValue(8, attachment.createdUtcMillis());
    query->bindValue(9, attachment.lastModifiedUtcMillis());
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void AttachmentDaoImpl::updateAttachment(const Attachment& attachment)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "UPDATE ATTACHMENT SET TEXT_MESSAGE_ID = ?, ROOM_ID = ?, ATTACHMENT_STATE = ?, FILE_NAME = ?, FILE_SIZE = ?, "
        "FILE_CHECKSUM = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = ?, LAST_MODIFIED_UTC_MILLIS = ? WHERE ATTACHMENT_ID = "
        "?");
    query->bindValue(0, attachment.textMessageId());
    query->bindValue(1, attachment.roomId());
    query->bindValue(2, int(attachment.attachmentState().intValue()));
    query->bindValue(3, attachment.fileName());
    query->bindValue(4, attachment.fileSize());
    query->bindValue(5, attachment.fileChecksum());
    query->bindValue(6, attachment.properties().toByteArray());
    query->bindValue(7, attachment.createdUtcMillis());
    query->bindValue(8, attachment.lastModifiedUtcMillis());
    query->bindValue(9, attachment.attachmentId());
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void AttachmentDaoImpl::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    QSqlQuery* query = m_needs->preparedQuery("DELETE FROM ATTACHMENT WHERE ATTACHMENT_ID = ?");
    query->bindValue(0, attachmentId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void AttachmentDaoImpl::deleteAttachmentsByRoomId(qint64 roomId)
{
    QSqlQuery* query = m_needs->preparedQuery("DELETE FROM ATTACHMENT WHERE ROOM_ID = ?");
    query->bindValue(0, roomId);
    KORVEL_STORAGE_CHECK(*query);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

Attachment AttachmentDaoImpl::findAttachmentByAttachmentId(qint64 attachmentId)
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID = ?");
    query->bindValue(0, attachmentId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    Attachment attachment;
    if (query->next())
        attachment = attachmentFromRow(*query);
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return attachment;
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    QSqlQuery* query =
        m_needs->preparedQuery("SELECT * FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ? ORDER BY ATTACHMENT_ID ASC");
    query->bindValue(0, textMessageId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    AttachmentSet attachments;
    while (query->next())
        attachments.insertOrReplace(attachmentFromRow(*query));
    KORVEL_STORAGE_CHECK(*query);
    query->finish();
    return attachments;
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    QSqlQuery query(*m_needs->database());
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN (") + attachmentIds.joinToString(10) +
               QStringLiteral(") ORDER BY ATTACHMENT_ID ASC"));
    KORVEL_STORAGE_CHECK(query);
    AttachmentSet attachments;
    while (query.next())
        attachments.insertOrReplace(attachmentFromRow(query));
    KORVEL_STORAGE_CHECK(query);
    return attachments;
}

EntityIdToLastModifiedMap AttachmentDaoImpl::attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? AND ? <= ATTACHMENT_ID AND "
        "ATTACHMENT_ID <= ?");
    query->bindValue(0, roomId);
    query->bindValue(1, range.first());
    query->bindValue(2, range.last());
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const EntityIdToLastModifiedMap map = mapFromRows(*query);
    query->finish();
    return map;
}

EntityIdToLastModifiedMap AttachmentDaoImpl::attachmentIdToLastModifiedMap(qint64 roomId)
{
    QSqlQuery* query =
        m_needs->preparedQuery("SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? ");
    query->bindValue(0, roomId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const EntityIdToLastModifiedMap map = mapFromRows(*query);
    query->finish();
    return map;
}

FlatSet<qint64> AttachmentDaoImpl::attachmentIdsByUserId(qint64 userId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "SELECT ATTACHMENT_ID FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE "
        "USER_ID = ?) ORDER BY ATTACHMENT_ID ASC");
    query->bindValue(0, userId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    FlatSet<qint64> ids;
    while (query->next())
        ids.insert(query->value(0).toLongLong());
    query->finish();
    return ids;
}

void AttachmentDaoImpl::deleteAttachmentsByTextMessageId(qint64 textMessageId)
{
    QSqlQuery* query = m_needs->preparedQuery("DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ?");
    query->bindValue(0, textMessageId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

void AttachmentDaoImpl::deleteAttachmentsByUserId(qint64 userId)
{
    QSqlQuery* query = m_needs->preparedQuery(
        "DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ?)");
    query->bindValue(0, userId);
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
}

QByteArray AttachmentDaoImpl::attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage)
{
    return attachmentIdToLastModifiedMap(roomId).toEntityPageList(attachmentsPerPage).checksum();
}

qint64 AttachmentDaoImpl::attachmentCount()
{
    QSqlQuery* query = m_needs->preparedQuery("SELECT COUNT (*) FROM ATTACHMENT");
    query->exec();
    KORVEL_STORAGE_CHECK(*query);
    const qint64 count = query->next() ? query->value(0).toLongLong() : 0;
    KORVEL_STORAGE_CHECK(*query);
    // An unfinished statement would keep a read transaction, and its lock, open between turns.
    query->finish();
    return count;
}
}
