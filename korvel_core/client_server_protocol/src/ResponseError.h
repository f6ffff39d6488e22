#pragma once

// The error part of every response: a code and a text. The default is NoError with no text; an
// error built from a text alone is a CommonError.
//
// Byte form: empty for NoError, otherwise an ArgList of the code (Int8) and the text (String).
// The reader takes outside bytes: it logs at critical level and returns false, leaving its target
// as it was, when they are not that form. A plain value; any thread.

#include <client_server_protocol/src/ResponseErrorCode.h>

#include <QByteArray>
#include <QString>

namespace client_server_protocol
{
class ResponseError
{
public:
    ResponseError() = default;
    explicit ResponseError(const QString& errorText);
    ResponseError(ResponseErrorCode errorCode, const QString& errorText);

    ResponseErrorCode errorCode() const { return m_errorCode; }
    const QString& errorText() const { return m_errorText; }

    QByteArray toByteArray() const;
    // Empty bytes give NoError; a stored code outside the table becomes CommonError (logged).
    static bool fromByteArray(const QByteArray& bytes, ResponseError* out);

    // "ResponseError[m_errorCode.name()=CommonError, m_errorText=Access denied]"
    QString toString() const;

    friend bool operator==(const ResponseError& a, const ResponseError& b)
    {
        return a.m_errorCode == b.m_errorCode && a.m_errorText == b.m_errorText;
    }

private:
    ResponseErrorCode m_errorCode = ResponseErrorCode::NoError;
    QString m_errorText;
};
}
