/*
 * Fills an attachment only when data and name are both present; otherwise each field, even one
 * that was given, stays empty.
 */
#include "MailAttachment.h"

MailAttachment::MailAttachment(const QByteArray& data, const QString& fileName, const QString& contentType)
{
    if (data.isEmpty() || fileName.isEmpty())
        return;
    m_isNull = false;
    m_contentType = contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType;
    m_fileName = fileName;
    m_data = data;
}
