#pragma once

// What the relay knows of one user session: who it is, its audio channel, the audio rooms of its
// intercom choices, its echo switch, its UDP key and where its datagrams last came from. Made and
// owned by the UdpConnectionPool, whose one cipher context serves every connection (each call
// sets key and IV again): a context per session would cost its memory for every idle session.
// Relay thread only.
//
// What holds: the address is null (port 0) until the first datagram that decrypted to this
// session's own id under its current key and repeated no recent IV; after that it follows the
// source of the latest such datagram.

#include <udp_datagram_processor/impl/IvReplayWindow.h>

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/UserIntercomSummary.h>

#include <qtaux_network/AesCrypt.h>

#include <QByteArray>
#include <QHostAddress>

namespace udp_datagram_processor_impl
{
class UdpConnection
{
public:
    // `cipher` outlives the connection.
    UdpConnection(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash,
                  qint32 audioChannelId, AesCrypt* cipher);
    Q_DISABLE_COPY_MOVE(UdpConnection)

    qint64 userId() const { return m_userId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }
    qint32 audioChannelId() const { return m_audioChannelId; }

    // Only its audio room sets are kept, ascending and without repeats whatever order the client
    // gave: the relay reads nothing else of it.
    void setUserIntercomSummary(const UserIntercomSummary& summary);
    const FlatSet<qint64>& roomsToReceiveAudioFrom() const { return m_roomsToReceiveAudioFrom; }
    const FlatSet<qint64>& roomsToStreamAudioTo() const { return m_roomsToStreamAudioTo; }
    bool isVoiceEchoEnabled() const { return m_isVoiceEchoEnabled; }
    void setVoiceEchoEnabled(bool enabled) { m_isVoiceEchoEnabled = enabled; }
    void setUdpCryptKey(const QByteArray& key) { m_udpCryptKey = key; }

    const QHostAddress& lastSeenAddress() const { return m_lastSeenAddress; }
    quint16 lastSeenPort() const { return m_lastSeenPort; }
    void setLastSeen(const QHostAddress& address, quint16 port);

    // Under the session's key; empty (the cipher logs why) on failure.
    QByteArray seal(const QByteArray& plain);
    QByteArray open(const QByteArray& sealed);
    // False for an IV among the session's recent authenticated datagrams; otherwise remembers it.
    bool acceptIv(const char* iv) { return m_recentIvs.insert(iv); }

private:
    qint64 m_userId;
    QByteArray m_userSessionId;
    QByteArray m_userSessionIdHash;
    qint32 m_audioChannelId;
    FlatSet<qint64> m_roomsToReceiveAudioFrom;
    FlatSet<qint64> m_roomsToStreamAudioTo;
    bool m_isVoiceEchoEnabled = false;
    QHostAddress m_lastSeenAddress;
    quint16 m_lastSeenPort = 0;
    QByteArray m_udpCryptKey;
    AesCrypt* m_cipher;
    IvReplayWindow m_recentIvs;
};
}
