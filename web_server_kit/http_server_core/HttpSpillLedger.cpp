#include "HttpSpillLedger.h"

#include <QMutexLocker>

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

HttpSpillLedger::Charge HttpSpillLedger::charge(const QByteArray& client, qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    if (bytes > m_maxBytes - m_bytes)
        return Charge::OverTotal;
    const qint64 held = m_bytesByClient.value(client);
    if (bytes > m_maxBytesPerClient - held)
        return Charge::OverClient;
    m_bytes += bytes;
    m_bytesByClient[client] = held + bytes;
    return Charge::Taken;
}

void HttpSpillLedger::release(const QByteArray& client, qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    m_bytes -= qMin(bytes, m_bytes);
    const auto it = m_bytesByClient.find(client);
    if (it == m_bytesByClient.end())
        return;
    *it -= qMin(bytes, *it);
    if (*it == 0)
        m_bytesByClient.erase(it);
}
