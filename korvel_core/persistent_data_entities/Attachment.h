#pragma once

// One file attached to a text message (one row of the attachment table): its ids, its place in
// the upload life cycle, the file's name, size and checksum, its properties and timestamps.
// A plain value; any thread. The null attachment is the default construction; one built from
// values is not null.

#include <persistent_data_entities/AttachmentProperties.h>
#include <persistent_data_entities/AttachmentState.h>

class Attachment
{
public:
    Attachment() = default;
    Attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, const AttachmentState& attachmentState,
               const QString& fileName, qint64 fileSize, const QByteArray& fileChecksum,
               const AttachmentProperties& properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    qint64 textMessageId() const { return m_textMessageId; }
    qint64 roomId() const { return m_roomId; }
    const AttachmentState& attachmentState() const { return m_attachmentState; }
    void setAttachmentState(const AttachmentState& state) { m_attachmentState = state; }
    const QString& fileName() const { return m_fileName; }
    qint64 fileSize() const { return m_fileSize; }
    const QByteArray& fileChecksum() const { return m_fileChecksum; }
    const AttachmentProperties& properties() const { return m_properties; }
    void setProperties(const AttachmentProperties& properties) { m_properties = properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }
    void setLastModifiedUtcMillis(qint64 utcMillis) { m_lastModifiedUtcMillis = utcMillis; }

    // Same attachment, message and room ids; nothing else is compared. An update in place keeps
    // the keys; a move to other keys is a delete and an insert.
    bool hasSameKeys(const Attachment& other) const;

    QString toString() const;

    friend bool operator==(const Attachment& a, const Attachment& b) = default;

private:
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    qint64 m_textMessageId = 0;
    qint64 m_roomId = 0;
    AttachmentState m_attachmentState = AttachmentState::UploadFromClientToServerInProgress;
    QString m_fileName;
    qint64 m_fileSize = 0;
    QByteArray m_fileChecksum;
    AttachmentProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
