/*
 * Fills a DaoFixture's database with users, rooms and messages through its DAO, then starts the
 * statement log that reads() counts in. The log comes last, so the inserts are not counted.
 * HiddenTable borrows the same fixture and renames the table for its own lifetime, so it must go
 * before the StoredTextMessages object does.
 */
#include "StoredTextMessages.h"

#include "TextMessageTestData.h"

#include <storage/TextMessageDao.h>

namespace storage_test
{
StoredTextMessages::StoredTextMessages(const QList<qint64>& userIds, const QList<qint64>& roomIds,
                                       const QList<TextMessage>& messages)
{
    for (const qint64 userId : userIds)
        m_fixture.addUser(userId);
    for (const qint64 roomId : roomIds)
        m_fixture.addRoom(roomId);
    for (const TextMessage& message : messages)
        dao()->insertTextMessage(message);
    m_log = std::make_unique<SqlStatementLog>(m_fixture.path());
}

StoredTextMessages::~StoredTextMessages() = default;

TextMessageDao* StoredTextMessages::dao()
{
    return m_fixture.storage().textMessageDao();
}

int StoredTextMessages::reads(const QString& prefix) const
{
    return countStarting(*m_log, prefix);
}

// On the storage's own connection, inside its open batch, so no other connection waits for a lock.
StoredTextMessages::HiddenTable::HiddenTable(StoredTextMessages& stored) : m_fixture(stored.m_fixture)
{
    m_fixture.exec(QStringLiteral("ALTER TABLE TEXT_MESSAGE RENAME TO HIDDEN_TEXT_MESSAGE"));
}

StoredTextMessages::HiddenTable::~HiddenTable()
{
    // Also runs when an exception leaves the scope, so the name comes back.
    m_fixture.exec(QStringLiteral("ALTER TABLE HIDDEN_TEXT_MESSAGE RENAME TO TEXT_MESSAGE"));
}
}
