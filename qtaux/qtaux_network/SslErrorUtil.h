#pragma once

// Debug texts of TLS errors, for log lines. Static and reentrant.

#include <QList>
#include <QSslError>
#include <QString>

class SslErrorUtil
{
public:
    // The enumerator name ("HostNameMismatch"); a value outside the enumeration gives its number.
    static QString errorName(QSslError::SslError error);
    // "QSslError[error=<name>, errorString=<text>]".
    static QString toString(const QSslError& error);
    // "{" + the errors' texts joined by ", " + "}".
    static QString toString(const QList<QSslError>& errors);
};
