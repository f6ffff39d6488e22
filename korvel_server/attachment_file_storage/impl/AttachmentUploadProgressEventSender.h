#pragma once

// Tells the connections of a room how an upload proceeds: one AttachmentUploadProgressEvent
// (attachment id, bytes done) for the first chunk of an upload, the completing chunk always, and
// in between one whenever the upload's entry was purged. Every upload shares one table of the
// time its last event went out; a chunk of any upload drops the entries older than 500 ms, that
// chunk sending nothing itself, so the next chunk of a purged upload sends again. Upload events
// go to the room of the attachment's text message.
//
// One per server: instance() finds it among the server's direct children or makes it there.
// Main thread only.

#include <QHash>
#include <QObject>

#include <functional>

class KorvelServer;

namespace attachment_file_storage_impl
{
class AttachmentUploadProgressEventSender : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 ThrottleIntervalMs = 500;

    static AttachmentUploadProgressEventSender* instance(KorvelServer* server);

    // After every successful write, with the file's new size.
    void onAttachmentChunkAppended(qint64 attachmentId, qint64 numberOfUploadedBytes);
    void sendAttachmentUploadProgressEvent(qint64 attachmentId, qint64 numberOfBytesDone);

    // The uploads that have an entry, for tests.
    QList<qint64> throttledAttachmentIds() const { return m_lastEventUtcMillis.keys(); }
    // UTC milliseconds; the wall clock unless a test sets its own.
    void setClockForTesting(const std::function<qint64()>& clock) { m_clock = clock; }

private:
    explicit AttachmentUploadProgressEventSender(KorvelServer* server);

    KorvelServer* m_server;
    QHash<qint64, qint64> m_lastEventUtcMillis;
    std::function<qint64()> m_clock;
};
}
