/*
 * Runs one statement on an already registered connection and returns its rows as text, in the
 * order the database gives them.
 */
#include "SqlRows.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QList<QStringList> sqlRows(const QString& connectionName, const QString& sql)
{
    QList<QStringList> result;
    // The false keeps database() from opening a closed connection as a side effect.
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    if (!query.exec(sql))
        qWarning() << "Statement failed:" << sql << query.lastError().text();
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
        result.append(row);
    }
    return result;
}
