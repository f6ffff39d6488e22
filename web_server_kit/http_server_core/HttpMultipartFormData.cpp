/*
 * Splits a Content-Disposition value into its parameters, keeping their order and any duplicates.
 */
#include "HttpMultipartFormData.h"

QList<HttpHeader> parseContentDispositionParameters(const QString& contentDisposition)
{
    QList<HttpHeader> parameters;
    for (const QString& piece : contentDisposition.split(QLatin1Char(';'))) {
        const QStringList nameAndValue = piece.split(QLatin1Char('='));
        // This also drops the leading type: form-data; name="file" yields just name with value
        // file.
        if (nameAndValue.size() != 2)
            continue;
        QString value = nameAndValue[1].trimmed();
        value.remove(QLatin1Char('"'));
        parameters.append(HttpHeader(nameAndValue[0].trimmed(), value));
    }
    return parameters;
}
