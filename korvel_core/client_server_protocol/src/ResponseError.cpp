/*
 * Packs a response's error code and text into bytes and back. Reading runs in two stages, bytes to
 * ArgList and then ArgList to code and text, and each stage has its own check and log line.
 */
#include "ResponseError.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
KORVEL_ENUMERATION_DEFINITIONS(ResponseErrorCode, "Unexpected value:", ResponseErrorCode::CommonError)

ResponseError::ResponseError(const QString& errorText)
    : m_errorCode(ResponseErrorCode::CommonError)
    , m_errorText(errorText)
{
}

ResponseError::ResponseError(ResponseErrorCode errorCode, const QString& errorText)
    : m_errorCode(errorCode)
    , m_errorText(errorText)
{
}

QByteArray ResponseError::toByteArray() const
{
    // A text held beside NoError is dropped here, so such a value does not come back equal.
    if (m_errorCode == ResponseErrorCode::NoError)
        return QByteArray();
    ArgList args;
    // One signed byte, to match readInt8 in fromByteArray.
    args.append(qint8(m_errorCode.intValue()));
    args.append(m_errorText);
    return args.toByteArray();
}

ResponseError ResponseError::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return ResponseError();
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Invalid serializedResponseError";
        // QString() picks the text constructor and so CommonError; a plain ResponseError() would
        // turn damaged bytes into NoError.
        return ResponseError(QString());
    }
    ArgReader reader(args);
    const qint8 code = reader.readInt8();
    const QString text = reader.readString();
    if (reader.hasError()) {
        qCritical() << "Wrong args; it=" + reader.toString();
        return ResponseError(QString());
    }
    // Code 2 gives ClientError; code 9 has no entry, so it becomes CommonError and keeps its text.
    return ResponseError(ResponseErrorCode::fromInt(code), text);
}

QString ResponseError::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_errorCode.name()", m_errorCode.name());
    builder.add("m_errorText", m_errorText);
    return builder.toString();
}
}
