#pragma once

// The one exception type of the storage layer: where a database operation failed and why.
// Only the SQL storage creates it; it is thrown by value and caught by reference. A plain
// copyable value that never crosses a thread.
//
// where is "ns::Class::function:line" of the throw, what the reason (the failed statement's
// error text or a fixed message).

#include <QString>

class StorageException
{
public:
    StorageException(const QString& where, const QString& what);

    const QString& where() const { return m_where; }
    const QString& what() const { return m_what; }

    // "StorageException at " + where + " - " + what.
    QString toString() const;

private:
    QString m_where;
    QString m_what;
};
