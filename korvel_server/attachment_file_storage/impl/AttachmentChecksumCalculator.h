#pragma once

// The server's check of a completed upload: hashes the attachment's file with SHA-1 on the file
// hash calculator's worker thread and compares the digest with the checksum the uploader stored.
// Equal gives ReadyForDownloadFromServerToClient (15), different ChecksumVerificationOnServerSide-
// Mismatch (13, with a critical line), a file that cannot be hashed ChecksumVerificationOnServer-
// SideFailed (14, with the error's name), so no attachment stays in 12 for ever. Hashing progress
// goes to the connections of the attachment's room as AttachmentUploadProgressEvent. One file, once;
// the checker deletes itself when it has decided. A child of the store, so it goes with the
// server. Main thread only.

#include <QObject>

class FileHashCalculator;
class KorvelServer;

namespace attachment_file_storage_impl
{
class AttachmentChecksumCalculator : public QObject
{
    Q_OBJECT

public:
    AttachmentChecksumCalculator(qint64 attachmentId, KorvelServer* server, QObject* parent);

    void start();

private Q_SLOTS:
    void onFileHashCalculatorProgress(qint64 bytesDone, qint64 bytesTotal);
    void onFileHashCalculatorFinished();

private:
    qint64 m_attachmentId;
    KorvelServer* m_server;
    QString m_filePath;
};
}
