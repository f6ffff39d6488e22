/*
 * Bounds temporary files in two separate ways. charge and release count bytes in total and per
 * client, while makeRoom compares bytes with the free space of the temporary folder's file system,
 * less a reserve. That space is read once, then counted down until a new reading is due. One mutex
 * guards the shared state; hasRoom does not lock it and relies on makeRoom holding it.
 */
#include "HttpSpillLedger.h"

#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <sys/statvfs.h>

namespace
{
struct FileSystemSpace
{
    qint64 freeBytes = 0;
    qint64 sizeBytes = 0;
};

// The file system of the folder temporary files go to now.
bool spaceOf(FileSystemSpace* space)
{
    struct statvfs status{};
    if (::statvfs(QFile::encodeName(QDir::tempPath()).constData(), &status) != 0)
        return false;
    // What an unprivileged writer may still use: the blocks kept for root are no room of ours.
    space->freeBytes = qint64(status.f_bavail) * qint64(status.f_frsize);
    space->sizeBytes = qint64(status.f_blocks) * qint64(status.f_frsize);
    return true;
}

// The larger of the two reserves wins: for a size of 10000, 5 percent and 300 bytes, 10000 / 100 *
// 5 gives 500, so 500 is kept free.
qint64 reserveOf(const FileSystemSpace& space, qint64 bytes, int percent)
{
    return qMax(bytes, space.sizeBytes / 100 * percent);
}
}

void HttpSpillLedger::setMaxBytes(qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    m_maxBytes = bytes;
}

void HttpSpillLedger::setMaxBytesPerClient(qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    m_maxBytesPerClient = bytes;
}

qint64 HttpSpillLedger::maxBytes() const
{
    QMutexLocker locker(&m_mutex);
    return m_maxBytes;
}

qint64 HttpSpillLedger::maxBytesPerClient() const
{
    QMutexLocker locker(&m_mutex);
    return m_maxBytesPerClient;
}

qint64 HttpSpillLedger::bytes() const
{
    QMutexLocker locker(&m_mutex);
    return m_bytes;
}

void HttpSpillLedger::setReserve(qint64 bytes, int percent)
{
    QMutexLocker locker(&m_mutex);
    m_reserveBytes = bytes;
    m_reservePercent = percent;
    // The stored room was computed with the old reserve, so the next hasRoom must read again.
    m_isChecked = false;
}

qint64 HttpSpillLedger::reserveBytes() const
{
    QMutexLocker locker(&m_mutex);
    FileSystemSpace space;
    return spaceOf(&space) ? reserveOf(space, m_reserveBytes, m_reservePercent) : 0;
}

bool HttpSpillLedger::hasRoom(qint64 bytes)
{
    const auto read = [this] {
        FileSystemSpace space;
        // A folder that cannot be read is no room to count on: its files fail on their own.
        if (!spaceOf(&space))
            return false;
        m_roomAtCheck = space.freeBytes - reserveOf(space, m_reserveBytes, m_reservePercent);
        m_writtenSinceCheck = 0;
        m_isChecked = true;
        return true;
    };
    bool isFresh = false;
    // Other writers use the same file system, so one reading serves for at most kRecheckBytes.
    if (!m_isChecked || m_writtenSinceCheck + bytes > kRecheckBytes) {
        if (!read())
            return true;
        isFresh = true;
    }
    // With 1000 of room at the last reading and 900 counted since, 200 more do not fit in 100,
    // which leads to a second reading unless this call already made one.
    if (bytes > m_roomAtCheck - m_writtenSinceCheck) {
        // Read again before a refusal: files given back since the last reading freed room.
        if (isFresh)
            return false;
        // The reading has just set the written count to 0, so the request is compared with the
        // whole room. If the reading fails, the bytes are let through, as above.
        if (read() && bytes > m_roomAtCheck)
            return false;
    }
    m_writtenSinceCheck += bytes;
    return true;
}

HttpSpillLedger::Charge HttpSpillLedger::charge(const QByteArray& client, qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    // Comparing with the room left, rather than adding first, avoids overflow for a large request.
    // Both limits are tested before either counter changes, so a refusal charges nothing.
    if (bytes > m_maxBytes - m_bytes)
        return Charge::OverTotal;
    const qint64 held = m_bytesByClient.value(client);
    if (bytes > m_maxBytesPerClient - held)
        return Charge::OverClient;
    m_bytes += bytes;
    m_bytesByClient[client] = held + bytes;
    return Charge::Taken;
}

HttpSpillLedger::Charge HttpSpillLedger::makeRoom(qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    return hasRoom(bytes) ? Charge::Taken : Charge::OverReserve;
}

void HttpSpillLedger::release(const QByteArray& client, qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    m_bytes -= qMin(bytes, m_bytes);
    const auto it = m_bytesByClient.find(client);
    if (it == m_bytesByClient.end())
        return;
    *it -= qMin(bytes, *it);
    // A client at 0 loses its entry, so the hash does not grow with each client ever seen.
    if (*it == 0)
        m_bytesByClient.erase(it);
}
