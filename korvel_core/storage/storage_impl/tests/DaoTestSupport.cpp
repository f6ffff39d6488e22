/*
 * Sets up a real storage on a file in a temporary folder and gives tests direct SQL access to it.
 * The helper rows are inserted through the storage's own Qt connection, which is looked up by the
 * file path, so they only work while the storage is open. The free functions build messages, list
 * ids and compute expected checksum bytes.
 */
#include "DaoTestSupport.h"

#include <test_support/SqlRows.h>

#include <persistent_data_entities/TextMessageSet.h>

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QtEndian>

namespace storage_test
{
DaoFixture::DaoFixture() : m_path(m_dir.filePath(QStringLiteral("korvel.db")))
{
    reopen();
}

DaoFixture::~DaoFixture() = default;

void DaoFixture::reopen()
{
    // The old storage has to be gone before the new one opens the same file under the same
    // connection name. Assignment alone would construct the new one first.
    m_storage.reset();
    m_storage = std::make_unique<StorageImpl>(m_path, nullptr);
}

void DaoFixture::exec(const QString& sql)
{
    // The false keeps Qt from opening the connection by itself; it must already be open.
    QSqlQuery query(QSqlDatabase::database(m_path, false));
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text() + QStringLiteral(" in ") + sql));
}

QList<QStringList> DaoFixture::rows(const QString& sql)
{
    return sqlRows(m_path, sql);
}

void DaoFixture::addUser(qint64 userId)
{
    // Both %1 marks take the id, so user 7 is named 'user7' and names stay unique per id.
    exec(QStringLiteral("INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, "
                        "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (%1, 'user%1', '', 0, 0, 1, 1)")
             .arg(userId));
}

void DaoFixture::addRoom(qint64 roomId)
{
    exec(QStringLiteral("INSERT INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, CREATED_UTC_MILLIS, "
                        "LAST_MODIFIED_UTC_MILLIS) VALUES (%1, 1, 'room%1', 1, 1)")
             .arg(roomId));
}

void DaoFixture::addMembership(qint64 userId, qint64 roomId)
{
    // PROPERTIES is left out and therefore NULL. The user and the room should be added first, as
    // the table refers to both.
    exec(QStringLiteral("INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID) VALUES (%1, %2)").arg(userId).arg(roomId));
}

TextMessage textMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                        qint64 createdUtcMillis, const QString& text)
{
    return TextMessage(textMessageId, userId, roomId, parentTextMessageId, TextMessageType::Regular,
                       TextMarkupType::TextPlain, text, TextMessageProperties(), createdUtcMillis, createdUtcMillis);
}

QList<qint64> idsOf(const TextMessageSet& textMessages)
{
    QList<qint64> ids;
    for (const TextMessage& message : textMessages.list())
        ids.append(message.textMessageId());
    return ids;
}

QList<qint64> idsOf(const FlatSet<qint64>& ids)
{
    return ids.values();
}

QByteArray entryBytes(qint64 id, qint64 lastModifiedUtcMillis)
{
    // The two writes of 8 bytes fill the buffer completely, so nothing stays uninitialised. For id
    // 1 and time 2, byte 0 is 1, byte 8 is 2 and the rest are 0.
    QByteArray bytes(16, Qt::Uninitialized);
    qToLittleEndian(id, bytes.data());
    qToLittleEndian(lastModifiedUtcMillis, bytes.data() + 8);
    return bytes;
}

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}
}
