/*
 * Turns a QSqlError into readable text and throws it: throwSqlError formats the error and passes
 * it to throwStorageException, which logs it if the site asks for that and then throws.
 */
#include <storage_impl/impl/SqlError.h>

namespace storage_impl
{
QString sqlErrorToString(const QSqlError& error)
{
    QString text;
    switch (error.type()) {
    case QSqlError::NoError:
        text = QStringLiteral("No error occurred");
        break;
    case QSqlError::ConnectionError:
        text = QStringLiteral("Connection error");
        break;
    case QSqlError::StatementError:
        text = QStringLiteral("SQL statement syntax error");
        break;
    case QSqlError::TransactionError:
        text = QStringLiteral("Transaction failed error");
        break;
    case QSqlError::UnknownError:
        text = QStringLiteral("Unknown error");
        break;
    // A type without a label keeps its number, so a value of 7 would read "QSqlError (7)".
    default:
        text = QStringLiteral("QSqlError (") + QString::number(int(error.type())) + QLatin1Char(')');
        break;
    }
    // QSqlError::text() combines the driver and database texts, so words of those two parts appear
    // again in the third.
    for (const QString& part : {error.driverText(), error.databaseText(), error.text()}) {
        if (!part.isEmpty())
            text += QStringLiteral("; ") + part;
    }
    return text;
}

void throwStorageException(const StatementSite& site, const QString& what)
{
    if (site.logged)
        QMessageLogger(site.file, site.line, site.prettyFunction).critical() << what;
    throw StorageException(throwSite(FunctionName::qualified(site.prettyFunction), site.line), what);
}

void throwSqlError(const StatementSite& site, const QSqlError& error)
{
    throwStorageException(site, sqlErrorToString(error));
}
}
