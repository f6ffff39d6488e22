#pragma once

// The error part of every response: a code and a text. The default is NoError with no text; an
// error built from a text alone is a CommonError.
//
// Byte form: empty for NoError, otherwise an ArgList of the code (Int8) and the text (String).
// The reader takes outside bytes and never fails the response around them: bytes that are not that
// form are logged at critical level and read as a CommonError with an empty text, so a damaged
// error is never mistaken for a success. A plain value; any thread.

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
    static ResponseError commonError(const QString& errorText) { return ResponseError(errorText); }

    ResponseErrorCode errorCode() const { return m_errorCode; }
    const QString& errorText() const { return m_errorText; }

    QByteArray toByteArray() const;
    // Empty bytes give NoError silently; bytes that are no ArgList log "Invalid
    // serializedResponseError", a list without the code and the text logs "Wrong args; it=" and
    // the reader's text, both giving CommonError with an empty text; a code outside the table is
    // logged and becomes CommonError with the text. Elements after the second are ignored.
    static ResponseError fromByteArray(const QByteArray& bytes);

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
