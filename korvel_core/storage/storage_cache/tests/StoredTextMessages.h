#pragma once

// Text messages stored through the SQL text message DAO on a real file (DaoFixture), for the tests
// of the cache building blocks over that DAO: they count its reads as the statements run on the
// file's connection after the rows were stored, and make its reads fail with HiddenTable.
// Test thread only.

#include <test_support/LogCapture.h>
#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <persistent_data_entities/TextMessage.h>

#include <QList>
#include <QString>

#include <memory>

class TextMessageDao;

namespace storage_test
{
class StoredTextMessages
{
public:
    // The users and rooms first, for the messages' foreign keys.
    StoredTextMessages(const QList<qint64>& userIds, const QList<qint64>& roomIds, const QList<TextMessage>& messages);
    ~StoredTextMessages();

    TextMessageDao* dao();
    // How many statements starting with the text ran since the messages were stored.
    int reads(const QString& prefix) const;

    // While it lives the TEXT_MESSAGE table has another name, so every read of dao() fails as on
    // a damaged file: the DAO throws StorageException after a critical log line, which is captured
    // here. The name comes back when it goes.
    class HiddenTable
    {
    public:
        explicit HiddenTable(StoredTextMessages& stored);
        ~HiddenTable();
        HiddenTable(const HiddenTable&) = delete;
        HiddenTable& operator=(const HiddenTable&) = delete;

        const LogCapture& log() const { return m_log; }

    private:
        DaoFixture& m_fixture;
        LogCapture m_log;
    };

private:
    DaoFixture m_fixture;
    std::unique_ptr<SqlStatementLog> m_log;
};
}
