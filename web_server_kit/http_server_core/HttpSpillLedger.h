#pragma once

// The bytes that multipart bodies hold in temporary files on disk, across all requests of one
// server and per client address. A file charges its bytes as they are written and gives them back
// when it is deleted, which may happen on any thread (the web layer hands parts to its workers):
// the ledger is locked. Shared between the server's limits and every file that charged it, so
// either may go first.

#include <QByteArray>
#include <QHash>
#include <QMutex>

class HttpSpillLedger
{
public:
    static constexpr qint64 kDefaultMaxBytes = 8589934592;
    static constexpr qint64 kDefaultMaxBytesPerClient = 2147483648;

    enum class Charge { Taken, OverTotal, OverClient };

    void setMaxBytes(qint64 bytes);
    void setMaxBytesPerClient(qint64 bytes);
    qint64 maxBytes() const;
    qint64 maxBytesPerClient() const;
    qint64 bytes() const;

    // Takes all of `bytes` or nothing.
    Charge charge(const QByteArray& client, qint64 bytes);
    void release(const QByteArray& client, qint64 bytes);

private:
    mutable QMutex m_mutex;
    qint64 m_maxBytes = kDefaultMaxBytes;
    qint64 m_maxBytesPerClient = kDefaultMaxBytesPerClient;
    qint64 m_bytes = 0;
    QHash<QByteArray, qint64> m_bytesByClient;
};
