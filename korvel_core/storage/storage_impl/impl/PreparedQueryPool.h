#pragma once

// Every fixed statement of the SQL storage, prepared once and kept for the storage's life.
// Asking for a statement that does not begin with "SELECT " joins the turn's batch transaction
// first, so every pooled write is part of it and a pooled read never opens one.
//
// Main thread only. Statements are keyed by the address of their text, never by its characters:
// only texts that live as long as the pool (string literals) may be passed; a text built at run
// time goes on a query of its own.

#include <memory>
#include <unordered_map>

class QSqlDatabase;
class QSqlQuery;

namespace storage_impl
{
class TransactionAutomator;

class PreparedQueryPool
{
public:
    explicit PreparedQueryPool(QSqlDatabase* database);
    // Commits an open transaction, then finalises every pooled statement.
    ~PreparedQueryPool();

    // The pooled, forward-only statement for that text, as its last use left it: callers rebind
    // every value. Throws StorageException when the text does not prepare.
    QSqlQuery* preparedQuery(const char* sql);

    QSqlDatabase* database() const { return m_database; }
    TransactionAutomator* transactionAutomator() const { return m_transactionAutomator.get(); }

private:
    PreparedQueryPool(const PreparedQueryPool&) = delete;
    PreparedQueryPool& operator=(const PreparedQueryPool&) = delete;

    QSqlDatabase* m_database;
    std::unordered_map<const char*, std::unique_ptr<QSqlQuery>> m_queries;
    std::unique_ptr<TransactionAutomator> m_transactionAutomator;
};
}
