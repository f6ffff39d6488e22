#pragma once

// What an attachment upload task and a download task share: a file transfer under way, recorded by
// attachment id with the local file and its state. AttachmentUploadTask and AttachmentDownloadTask
// derive from it with their own state enumeration. A copyable value; the default is the null task
// (id 0, no path, state Active).
// No locks: a thread uses its own copy.

#include <qtaux_core/prime/ToStringBuilder.h>

#include <QString>

template <typename State>
class AttachmentTransferTask
{
public:
    AttachmentTransferTask() = default;
    AttachmentTransferTask(qint64 attachmentId, const QString& filePathName, State state)
        : m_isNull(false)
        , m_attachmentId(attachmentId)
        , m_filePathName(filePathName)
        , m_state(state)
    {
    }

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    const QString& filePathName() const { return m_filePathName; }
    State state() const { return m_state; }

    bool operator==(const AttachmentTransferTask& other) const = default;

protected:
    // The debug text under the derived class's name.
    QString toString(const QString& className) const
    {
        ToStringBuilder builder(className);
        builder.add("m_isNull", m_isNull);
        builder.add("m_attachmentId", m_attachmentId);
        builder.add("m_filePathName", m_filePathName);
        builder.add("m_state.name()", m_state.name());
        return builder.toString();
    }

private:
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    QString m_filePathName;
    State m_state = State::Active;
};
