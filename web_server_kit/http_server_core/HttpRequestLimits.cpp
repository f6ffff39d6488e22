/*
 * Keeps the account of body bytes held in memory, as one total and as a share per client key. A
 * body calls enter for a ticket, take for room, and leave once it takes no more; release later
 * lowers the same two counters and signals it. Entrants stay in ticket order, so the youngest
 * waiting body is the first one found walking backwards.
 */
#include "HttpRequestLimits.h"

#include "HttpResponse.h"

#include <QAbstractSocket>
#include <QHostAddress>

HttpRequestLimits::HttpRequestLimits(QObject* parent) : QObject(parent), m_spillLedger(std::make_shared<HttpSpillLedger>())
{
}

qint64 HttpRequestLimits::bodyLimit(HttpRequestMethod method, const QString& path, const HttpHeaders& headers) const
{
    return m_bodyLimit ? m_bodyLimit(method, path, headers) : kDefaultMaxBodySize;
}

void HttpRequestLimits::writeRefusal(HttpResponse* response, int statusCode, const QString& text) const
{
    response->setStatusCode(statusCode);
    if (m_refusalWriter) {
        m_refusalWriter(response, statusCode, text);
        return;
    }
    response->setContentType(QStringLiteral("text/plain; charset=utf-8"));
    response->send(text.toUtf8());
}

quint64 HttpRequestLimits::enter(const QByteArray& client)
{
    const quint64 ticket = m_nextTicket++;
    m_entrants.append({ticket, client, false});
    return ticket;
}

// Grants the smallest of the request, the room left in all and the room left to the client: with
// 100 asked, 80 left in all and 30 left to the client, 30 are taken. An unknown ticket gets 0.
qint64 HttpRequestLimits::take(quint64 ticket, qint64 bytes)
{
    for (const Entrant& entrant : m_entrants) {
        if (entrant.ticket != ticket)
            continue;
        qint64& held = m_bodyBytesByClient[entrant.client];
        // A limit lowered below what is already held makes its difference negative; the floor of 0
        // then grants nothing instead of lowering the counters.
        const qint64 taken = qMax<qint64>(0, qMin(bytes, qMin(m_maxBodyBytesInMemory - m_bodyBytesInMemory,
                                                               m_maxBodyBytesInMemoryPerClient - held)));
        held += taken;
        m_bodyBytesInMemory += taken;
        // The lookup above made an entry even for a client that holds nothing. The reference
        // `held` is dead after this removal.
        if (held == 0)
            m_bodyBytesByClient.remove(entrant.client);
        return taken;
    }
    return 0;
}

void HttpRequestLimits::setWaiting(quint64 ticket, bool waiting)
{
    for (Entrant& entrant : m_entrants) {
        if (entrant.ticket == ticket)
            entrant.waiting = waiting;
    }
}

bool HttpRequestLimits::isYoungestWaiting(quint64 ticket) const
{
    for (auto it = m_entrants.crbegin(); it != m_entrants.crend(); ++it) {
        if (it->waiting)
            return it->ticket == ticket;
    }
    return false;
}

void HttpRequestLimits::leave(quint64 ticket)
{
    for (qsizetype i = 0; i < m_entrants.size(); ++i) {
        if (m_entrants.at(i).ticket == ticket) {
            m_entrants.removeAt(i);
            return;
        }
    }
}

void HttpRequestLimits::release(const QByteArray& client, qint64 bytes)
{
    if (bytes <= 0)
        return;
    m_bodyBytesInMemory -= qMin(bytes, m_bodyBytesInMemory);
    const auto it = m_bodyBytesByClient.find(client);
    if (it != m_bodyBytesByClient.end()) {
        *it -= qMin(bytes, *it);
        if (*it == 0)
            m_bodyBytesByClient.erase(it);
    }
    // Emitted after both counters went down, so a slot that calls take at once sees the room.
    emit released();
}

QByteArray HttpRequestLimits::clientKeyOf(const QObject* socket)
{
    const auto* tcp = qobject_cast<const QAbstractSocket*>(socket);
    if (!tcp)
        return QByteArrayLiteral("local");
    QHostAddress address = tcp->peerAddress();
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    // An IPv4-mapped IPv6 address converts too; without this, all such clients would share one /64
    // key.
    if (isIpv4)
        return QHostAddress(ipv4).toString().toLatin1();
    Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes).toString().toLatin1() + "/64";
}

#include "moc_HttpRequestLimits.cpp"
