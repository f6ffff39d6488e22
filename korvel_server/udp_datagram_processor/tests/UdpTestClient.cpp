/*
 * Builds client datagrams from the inside out and opens the relay's replies in the reverse order.
 * A message envelope is paired with the session id, sealed, then paired with the id's hash; each
 * layer has its own method, so a test can spoil one and keep the others valid. Replies are opened
 * under the key held at that moment, so a key change must be made here and in the relay.
 */
#include "UdpTestClient.h"

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_network/AesCrypt.h>

#include <QCryptographicHash>
#include <QNetworkDatagram>
#include <QTest>

using client_server_protocol::AudioFrameEvent;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

UdpTestClient::UdpTestClient(qint64 userId, const QByteArray& userSessionId, quint16 serverPort,
                             const QHostAddress& serverAddress)
    : m_userId(userId), m_userSessionId(userSessionId), m_key(AesCrypt::generateCryptKey()), m_serverPort(serverPort), m_serverAddress(serverAddress)
{
    // Port 0 lets the system pick a free one.
    m_socket.bind(serverAddress, 0);
}

QByteArray UdpTestClient::userSessionIdHash() const
{
    // A SHA-1 digest has 20 bytes; the first 16 are kept.
    return QCryptographicHash::hash(m_userSessionId, QCryptographicHash::Sha1).left(16);
}

QByteArray UdpTestClient::datagram(const QByteArray& sealed) const
{
    return datagram(sealed, userSessionIdHash());
}

QByteArray UdpTestClient::datagram(const QByteArray& sealed, const QByteArray& hash) const
{
    ArgList outer;
    outer.append(hash);
    outer.append(sealed);
    return outer.toByteArray();
}

QByteArray UdpTestClient::sealInner(const QByteArray& userSessionId, const QByteArray& envelope,
                                    const QByteArray& key) const
{
    ArgList inner;
    inner.append(userSessionId);
    inner.append(envelope);
    // The cipher returns the IV followed by the cipher text, the form the relay expects in the
    // outer list's second element.
    AesCrypt cipher;
    return cipher.encrypt(inner.toByteArray(), key);
}

QByteArray UdpTestClient::audioDatagram(const QByteArray& frame) const
{
    const QByteArray envelope = client_server_protocol::TransmitAudioFrameCommand(frame).toByteArray(false);
    return datagram(sealInner(m_userSessionId, envelope, m_key));
}

QByteArray UdpTestClient::registrationDatagram() const
{
    const QByteArray envelope = client_server_protocol::PingRequest(1, 0, 0).toByteArray(false);
    return datagram(sealInner(m_userSessionId, envelope, m_key));
}

void UdpTestClient::send(const QByteArray& datagram)
{
    sendFrom(m_socket, datagram);
}

void UdpTestClient::sendFrom(QUdpSocket& socket, const QByteArray& datagram)
{
    // A failed comparison leaves this function but not the calling test, which goes on with the
    // failure recorded.
    QCOMPARE_EQ(socket.writeDatagram(datagram, m_serverAddress, m_serverPort), datagram.size());
}

AudioFrameEvent UdpTestClient::receive()
{
    // Looks before waiting: the wait is for new arrivals and could time out on a datagram that is
    // already here.
    if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(5000))
        return {};
    const QNetworkDatagram datagram = m_socket.receiveDatagram();
    // Replies come from the address and port the frames were sent to.
    if (datagram.senderAddress() != m_serverAddress || datagram.senderPort() != m_serverPort)
        return {};
    return openAudioFrame(datagram.data(), m_key, m_userSessionId);
}

AudioFrameEvent UdpTestClient::openAudioFrame(const QByteArray& payload, const QByteArray& key,
                                              const QByteArray& userSessionId)
{
    AesCrypt cipher;
    ArgList inner;
    QByteArray id;
    QByteArray envelope;
    // The id is compared because decryption alone does not show that the key was right.
    if (!ArgList::fromByteArray(cipher.decrypt(payload, key), &inner) || !inner.read(0, &id) || id != userSessionId ||
        !inner.read(1, &envelope))
        return {};
    // Written without the compression mark.
    if (envelope.size() < 2 || quint8(envelope[0]) != 162 || envelope[1] != 0)
        return {};
    std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(envelope));
    if (!message || message->type() != NetworkMessageType::AudioFrameEvent)
        return {};
    // Returned as a copy, since the message is freed on return.
    return static_cast<const AudioFrameEvent&>(*message);
}
