#pragma once

// The bytes that multipart bodies hold in temporary files on disk, across all requests of one
// server and per client address. A file charges its bytes as they are written and gives them back
// when it is deleted, which may happen on any thread (the web layer hands parts to its workers):
// the ledger is locked. Shared between the server's limits and every file that charged it, so
// either may go first.
//
// Whatever the byte bounds allow, the temporary folder's file system keeps a reserve free: the
// larger of a number of bytes and a share of its size (1 GiB and 5 % by default), checked right
// before charged bytes go to the disk (makeRoom; a file's buffer holds some first). The folder's
// free space is read again after each kRecheckBytes written, so writes of other programs count
// too; when the database shares that file system, the reserve is its room.

#include <QByteArray>
#include <QHash>
#include <QMutex>

class HttpSpillLedger
{
public:
    static constexpr qint64 kDefaultMaxBytes = 8589934592;
    static constexpr qint64 kDefaultMaxBytesPerClient = 2147483648;
    static constexpr qint64 kDefaultReserveBytes = 1073741824;
    static constexpr int kDefaultReservePercent = 5;
    static constexpr qint64 kRecheckBytes = 1048576;

    enum class Charge { Taken, OverTotal, OverClient, OverReserve };


    void setMaxBytes(qint64 bytes);
    void setMaxBytesPerClient(qint64 bytes);
    qint64 maxBytes() const;
    qint64 maxBytesPerClient() const;
    qint64 bytes() const;

    // The room the temporary folder's (QDir::tempPath()) file system keeps free: the larger of
    // `bytes` and `percent` % of its size.
    void setReserve(qint64 bytes, int percent);
    // The reserve of the folder's file system now; 0 when its size cannot be read.
    qint64 reserveBytes() const;

    // Takes all of `bytes` or nothing (OverTotal, OverClient).
    Charge charge(const QByteArray& client, qint64 bytes);
    // Whether `bytes` may be written to the temporary folder's file system now (OverReserve);
    // files on the main thread only, so that bytes counted as written are on the disk.
    Charge makeRoom(qint64 bytes);
    void release(const QByteArray& client, qint64 bytes);

private:
    mutable QMutex m_mutex;
    qint64 m_maxBytes = kDefaultMaxBytes;
    qint64 m_maxBytesPerClient = kDefaultMaxBytesPerClient;
    qint64 m_bytes = 0;
    QHash<QByteArray, qint64> m_bytesByClient;
    qint64 m_reserveBytes = kDefaultReserveBytes;
    int m_reservePercent = kDefaultReservePercent;
    // What the file system had free above its reserve when last read, and what was written since.
    qint64 m_roomAtCheck = 0;
    qint64 m_writtenSinceCheck = 0;
    bool m_isChecked = false;

    // Under the lock.
    bool hasRoom(qint64 bytes);
};
