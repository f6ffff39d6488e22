#pragma once

// Reads what a test stored straight from the database file, past the code under test.

#include <QList>
#include <QString>
#include <QStringList>

// Every row of a statement on the named Qt SQL connection, each value converted with
// QVariant::toString (NULL as "NULL"); a failing statement is logged and gives no rows.
QList<QStringList> sqlRows(const QString& connectionName, const QString& sql);
