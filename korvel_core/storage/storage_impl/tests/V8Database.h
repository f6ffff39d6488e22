#pragma once

// A database file of the previous storage generation, written the way that generation laid it
// out (only the columns the conversion reads, no foreign keys), for tests and benchmarks of the
// conversion. Setup faults end the program: a fixture that cannot be built proves nothing.
// Main thread only; the connection is removed when the object goes.

#include <qtaux_core/serialization/ArgList.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

class QSqlQuery;

namespace storage_test
{
class V8Database
{
public:
    // Creates `path` with every version 8 table.
    explicit V8Database(const QString& path);
    ~V8Database();
    V8Database(const V8Database&) = delete;
    V8Database& operator=(const V8Database&) = delete;

    // One row, the values in the table's column order (a null QVariant is NULL).
    void insert(const QString& table, const QVariantList& values);
    // A statement without outside values (schema changes of the fault cases).
    void exec(const QString& statement);
    void begin() { exec(QStringLiteral("BEGIN")); }
    void commit() { exec(QStringLiteral("COMMIT")); }

    // The PROFILE_FIELDS bytes: every field as a ByteArray element.
    static QByteArray profileFields(const QList<ArgList>& fields);
    template <typename T>
    static ArgList profileField(qint16 type, const T& value)
    {
        ArgList field;
        field.append(type);
        field.append(value);
        return field;
    }

private:
    QString m_connectionName;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_inserts;
};
}
