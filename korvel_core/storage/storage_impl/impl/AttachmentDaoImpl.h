#pragma once

// The SQLite attachment DAO over the table ATTACHMENT: one row per file attached to a text
// message, read by column position, with the per-room id-to-last-modified maps and summary
// checksums that incremental sync compares.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement is logged at critical level and thrown as StorageException; a missing row is
// never an error. The foreign keys carry no ON DELETE action: a message's, room's or user's
// attachments are deleted before it, and transfer tasks before their attachment.

#include <storage/AttachmentDao.h>

class QSqlQuery;

namespace storage_impl
{
class DaoImplNeeds;

class AttachmentDaoImpl : public AttachmentDao
{
public:
    // Creates the table and its message and room indexes unless they exist.
    explicit AttachmentDaoImpl(DaoImplNeeds* needs);

    qint64 nextAttachmentId() override;
    void insertAttachment(const Attachment& attachment) override;
    void updateAttachment(const Attachment& attachment) override;
    void deleteAttachmentByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentsByRoomId(qint64 roomId) override;
    Attachment findAttachmentByAttachmentId(qint64 attachmentId) override;
    AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId) override;
    AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds) override;
    // Both bounds included.
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId) override;
    // The attachments of every message the user wrote, in any room.
    FlatSet<qint64> attachmentIdsByUserId(qint64 userId) override;
    void deleteAttachmentsByTextMessageId(qint64 textMessageId) override;
    void deleteAttachmentsByUserId(qint64 userId) override;
    // SHA-1 over the pages of the room's id-to-last-modified map cut into pages of that size.
    QByteArray attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage) override;
    qint64 attachmentCount() override;

    // The attachment of a "SELECT *" row; never null.
    static Attachment attachmentFromRow(const QSqlQuery& query);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, "
        "TEXT_MESSAGE_ID INTEGER NOT NULL, ROOM_ID INTEGER NOT NULL, ATTACHMENT_STATE INTEGER NOT "
        "NULL, FILE_NAME TEXT, FILE_SIZE INTEGER NOT NULL, FILE_CHECKSUM BLOB, PROPERTIES BLOB, "
        "CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN "
        "KEY (TEXT_MESSAGE_ID) REFERENCES TEXT_MESSAGE (TEXT_MESSAGE_ID), FOREIGN KEY (ROOM_ID) "
        "REFERENCES ROOM (ROOM_ID))";

private:
    DaoImplNeeds* m_needs;
};
}
