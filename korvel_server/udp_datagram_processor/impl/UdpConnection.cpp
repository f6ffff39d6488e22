/*
 * Holds one session's relay state and seals or opens its datagrams by passing its own key to the
 * shared cipher on each call.
 */
#include "UdpConnection.h"

namespace udp_datagram_processor_impl
{
namespace
{
// A copy of a null address shares its data: no allocation for the many sessions never heard from.
const QHostAddress& nullAddress()
{
    static const QHostAddress null;
    return null;
}
}

UdpConnection::UdpConnection(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash,
                             qint32 audioChannelId, AesCrypt* cipher)
    : m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(userSessionIdHash)
    , m_audioChannelId(audioChannelId)
    , m_lastSeenAddress(nullAddress())
    , m_cipher(cipher)
{
}

void UdpConnection::setUserIntercomSummary(const UserIntercomSummary& summary)
{
    // Both sets are replaced, not merged: a room missing from the new summary is dropped.
    m_roomsToReceiveAudioFrom = FlatSet<qint64>(summary.peersToReceiveAudioFrom().roomIds());
    m_roomsToStreamAudioTo = FlatSet<qint64>(summary.peersToStreamAudioTo().roomIds());
}

void UdpConnection::setLastSeen(const QHostAddress& address, quint16 port)
{
    m_lastSeenAddress = address;
    m_lastSeenPort = port;
}

QByteArray UdpConnection::seal(const QByteArray& plain)
{
    // The key is read at each call, so a new key applies from the next datagram, with no cipher
    // state to reset here.
    return m_cipher->encrypt(plain, m_udpCryptKey);
}

QByteArray UdpConnection::open(const QByteArray& sealed)
{
    return m_cipher->decrypt(sealed, m_udpCryptKey);
}
}
