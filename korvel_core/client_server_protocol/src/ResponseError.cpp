#include "ResponseError.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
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
    if (m_errorCode == ResponseErrorCode::NoError)
        return QByteArray();
    ArgList args;
    args.append(qint8(m_errorCode.intValue()));
    args.append(m_errorText);
    return args.toByteArray();
}

bool ResponseError::fromByteArray(const QByteArray& bytes, ResponseError* out)
{
    if (bytes.isEmpty()) {
        *out = ResponseError();
        return true;
    }
    ArgReader reader(bytes);
    const qint8 code = reader.readInt8();
    const QString text = reader.readString();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *out = ResponseError(ResponseErrorCode::fromInt(code), text);
    return true;
}

QString ResponseError::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_errorCode.name()", m_errorCode.name());
    builder.add("m_errorText", m_errorText);
    return builder.toString();
}
}
