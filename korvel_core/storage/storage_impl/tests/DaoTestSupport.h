#pragma once

// A storage on a real SQLite file in a temporary folder for the DAO tests, with rows of the
// tables these DAOs point at (users, rooms, memberships) written straight into the file, and
// short builders of the entities stored. Main thread only.

#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/TextMessage.h>

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TextMessageSet;

namespace storage_test
{
class DaoFixture
{
public:
    DaoFixture();
    ~DaoFixture();

    StorageImpl& storage() { return *m_storage; }
    const QString& path() const { return m_path; }

    // Rows the DAOs' foreign keys need, written on the storage's own connection (joining its
    // open batch, if any).
    void addUser(qint64 userId);
    void addRoom(qint64 roomId);
    void addMembership(qint64 userId, qint64 roomId);
    // Runs one statement on the storage's connection; fails the test on an error.
    void exec(const QString& sql);
    // Every row of a statement on the storage's connection, values as text, NULL as "NULL".
    QList<QStringList> rows(const QString& sql);

    // Deletes the storage (committing its batch) and opens the same file again.
    void reopen();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<StorageImpl> m_storage;
};

// A regular plain-text message with default properties and lastModified == created.
TextMessage textMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId = 0,
                        qint64 createdUtcMillis = 1000, const QString& text = QStringLiteral("text"));

QList<qint64> idsOf(const TextMessageSet& textMessages);
QList<qint64> idsOf(const FlatSet<qint64>& ids);
}
