/*
 * Stores attachments as rows of one table and reads them back by column position. Writes bind
 * their values to a statement obtained from `m_needs` and check the query for an error afterwards;
 * reads hand the query to a shared row helper, which gets the call site and, for whole rows,
 * `attachmentFromRow`. The constructor has to run first, because the statements rely on the table
 * it creates. Lookups by user go through TEXT_MESSAGE, and the sync checksum is built from the
 * id-to-last-modified map rather than from whole rows.
 */
#include <storage_impl/impl/AttachmentDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/ReadRows.h>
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
// Relies on the select list of the caller: column 0 has to be the attachment id, which becomes the
// key, and column 1 the modification time. No rows give an empty map.
EntityIdToLastModifiedMap mapFromRows(QSqlQuery* query, const StatementSite& site)
{
    EntityIdToLastModifiedMap map;
    forEachRow(query, site, [&](const QSqlQuery& row) { map.insert(row.value(0).toLongLong(), row.value(1).toLongLong()); });
    return map;
}
}

AttachmentDaoImpl::AttachmentDaoImpl(DaoImplNeeds* needs) : m_needs(needs)
{
    // The table has to come before its indexes, since SQLite refuses an index on a missing table.
    m_needs->execSqlQuery(QString::fromLatin1(CreateTableStatement));
    m_needs->createIndexesIfNotExists(QStringLiteral("ATTACHMENT"),
                                      {QStringLiteral("TEXT_MESSAGE_ID"), QStringLiteral("ROOM_ID")});
}

// The positions are the column order of `CreateTableStatement`, because the callers use "SELECT
// *": 0 is ATTACHMENT_ID, 3 ATTACHMENT_STATE, 7 PROPERTIES and 9 LAST_MODIFIED_UTC_MILLIS. A
// column inserted in the middle of the table would shift every later index here without any SQL
// error.
Attachment AttachmentDaoImpl::attachmentFromRow(const QSqlQuery& query)
{
    return Attachment(query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                      AttachmentState::fromInt(query.value(3).toInt()), query.value(4).toString(),
                      query.value(5).toLongLong(), query.value(6).toByteArray(),
                      AttachmentProperties::fromByteArray(query.value(7).toByteArray()), query.value(8).toLongLong(),
                      query.value(9).toLongLong());
}

// The id comes from the counter kept for attachments, not from SQLite's automatic row ids, so it
// is known before the row exists. Nothing is written to ATTACHMENT here.
qint64 AttachmentDaoImpl::nextAttachmentId()
{
    return m_needs->idCounter()->nextEntityId(EntityType::Attachment);
}

// The bound values follow the column list one to one. It is a plain INSERT, so an id already in
// the table violates the primary key and surfaces in the check below instead of overwriting the
// row.
void AttachmentDaoImpl::insertAttachment(const Attachment& attachment)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery(
            "INSERT INTO ATTACHMENT (ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
            "FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)"),
        attachment.attachmentId(), attachment.textMessageId(), attachment.roomId(),
        int(attachment.attachmentState().intValue()), attachment.fileName(), attachment.fileSize(),
        attachment.fileChecksum(), attachment.properties().toByteArray(), attachment.createdUtcMillis(),
        attachment.lastModifiedUtcMillis());
    KORVEL_STORAGE_CHECK(*query);
}

// Rewrites every column except the id, so the caller passes a complete attachment, not just the
// changed fields. The id is bound last because its placeholder stands in the WHERE clause. An
// unknown id matches no row, which SQL does not treat as an error.
void AttachmentDaoImpl::updateAttachment(const Attachment& attachment)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("UPDATE ATTACHMENT SET TEXT_MESSAGE_ID = ?, ROOM_ID = ?, ATTACHMENT_STATE = ?, "
                               "FILE_NAME = ?, FILE_SIZE = ?, FILE_CHECKSUM = ?, PROPERTIES = ?, CREATED_UTC_MILLIS = "
                               "?, LAST_MODIFIED_UTC_MILLIS = ? WHERE ATTACHMENT_ID = ?"),
        attachment.textMessageId(), attachment.roomId(), int(attachment.attachmentState().intValue()),
        attachment.fileName(), attachment.fileSize(), attachment.fileChecksum(), attachment.properties().toByteArray(),
        attachment.createdUtcMillis(), attachment.lastModifiedUtcMillis(), attachment.attachmentId());
    KORVEL_STORAGE_CHECK(*query);
}

void AttachmentDaoImpl::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("DELETE FROM ATTACHMENT WHERE ATTACHMENT_ID = ?"), attachmentId);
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
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID = ?"), attachmentId);
    return readFirstEntity(query, KORVEL_STORAGE_HERE, &attachmentFromRow);
}

AttachmentSet AttachmentDaoImpl::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT * FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ? ORDER BY ATTACHMENT_ID ASC"),
        textMessageId);
    return readEntitySet<AttachmentSet>(query, KORVEL_STORAGE_HERE, &attachmentFromRow);
}

// Ids without a row are simply absent from the result, so it can be smaller than the set asked
// for.
AttachmentSet AttachmentDaoImpl::selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds)
{
    // A placeholder holds one value, not a list, so the ids are written into the SQL text. That
    // text differs from call to call, hence a local query instead of a prepared one. Being
    // integers, the ids need no quoting.
    QSqlQuery query(*m_needs->database());
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT * FROM ATTACHMENT WHERE ATTACHMENT_ID IN (") + attachmentIds.joinToString(10) +
               QStringLiteral(") ORDER BY ATTACHMENT_ID ASC"));
    return readEntitySet<AttachmentSet>(&query, KORVEL_STORAGE_HERE, &attachmentFromRow);
}

// A range from 5 to 5 yields at most attachment 5, and one whose first id exceeds its last yields
// an empty map.
EntityIdToLastModifiedMap AttachmentDaoImpl::attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM "
                                                        "ATTACHMENT WHERE ROOM_ID = ? AND ? <= ATTACHMENT_ID AND "
                                                        "ATTACHMENT_ID <= ?"),
                                 roomId, range.first(), range.last());
    return mapFromRows(query, KORVEL_STORAGE_HERE);
}

EntityIdToLastModifiedMap AttachmentDaoImpl::attachmentIdToLastModifiedMap(qint64 roomId)
{
    QSqlQuery* query = execBound(
        m_needs->preparedQuery("SELECT ATTACHMENT_ID, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT WHERE ROOM_ID = ? "),
        roomId);
    return mapFromRows(query, KORVEL_STORAGE_HERE);
}

// ATTACHMENT has no user column, so ownership is resolved through the author of the message. The
// answer is therefore complete only while the user's messages still exist.
FlatSet<qint64> AttachmentDaoImpl::attachmentIdsByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("SELECT ATTACHMENT_ID FROM ATTACHMENT WHERE TEXT_MESSAGE_ID "
                                                        "IN(SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = "
                                                        "?) ORDER BY ATTACHMENT_ID ASC"),
                                 userId);
    return readIds(query, KORVEL_STORAGE_HERE);
}

void AttachmentDaoImpl::deleteAttachmentsByTextMessageId(qint64 textMessageId)
{
    QSqlQuery* query =
        execBound(m_needs->preparedQuery("DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID = ?"), textMessageId);
    KORVEL_STORAGE_CHECK(*query);
}

// The subselect needs the user's TEXT_MESSAGE rows: once they are gone it is empty and this
// statement deletes nothing.
void AttachmentDaoImpl::deleteAttachmentsByUserId(qint64 userId)
{
    QSqlQuery* query = execBound(m_needs->preparedQuery("DELETE FROM ATTACHMENT WHERE TEXT_MESSAGE_ID IN(SELECT "
                                                        "TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE USER_ID = ?)"),
                                 userId);
    KORVEL_STORAGE_CHECK(*query);
}

// Only ids and modification times enter the checksum, so a changed attachment shows up only if its
// modification time changes too. Checksums are comparable only for the same page size: five
// attachments make three pages at two per page, but one page at five. Each call reads the map of
// the whole room.
QByteArray AttachmentDaoImpl::attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage)
{
    return attachmentIdToLastModifiedMap(roomId).toEntityPageList(attachmentsPerPage).checksum();
}

// COUNT yields one row even for an empty table, with the value 0; the fallback covers a read that
// returns no integer.
qint64 AttachmentDaoImpl::attachmentCount()
{
    return readFirstInteger(execBound(m_needs->preparedQuery("SELECT COUNT (*) FROM ATTACHMENT")), KORVEL_STORAGE_HERE)
        .value_or(0);
}
}
