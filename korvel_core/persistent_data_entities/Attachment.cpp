#include "Attachment.h"

#include <qtaux_core/prime/ToStringBuilder.h>

Attachment::Attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId,
                       const AttachmentState& attachmentState, const QString& fileName, qint64 fileSize,
                       const QByteArray& fileChecksum, const AttachmentProperties& properties,
                       qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false),
      m_attachmentId(attachmentId),
      m_textMessageId(textMessageId),
      m_roomId(roomId),
      m_attachmentState(attachmentState),
      m_fileName(fileName),
      m_fileSize(fileSize),
      m_fileChecksum(fileChecksum),
      m_properties(properties),
      m_createdUtcMillis(createdUtcMillis),
      m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

bool Attachment::hasSameKeys(const Attachment& other) const
{
    return m_attachmentId == other.m_attachmentId && m_textMessageId == other.m_textMessageId
           && m_roomId == other.m_roomId;
}

QString Attachment::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_textMessageId", m_textMessageId);
    builder.add("m_roomId", m_roomId);
    builder.add("m_attachmentState.name()", m_attachmentState.name());
    builder.add("m_fileName", m_fileName);
    builder.add("m_fileSize", m_fileSize);
    builder.add("QString(m_fileChecksum.toHex())", QString::fromLatin1(m_fileChecksum.toHex()));
    builder.add("m_properties.toString()", m_properties.toString());
    builder.add("m_createdUtcMillis", m_createdUtcMillis);
    builder.add("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis);
    return builder.toString();
}
