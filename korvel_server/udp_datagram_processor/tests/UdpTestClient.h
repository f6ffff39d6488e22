#pragma once

// A relay client for tests: one UDP socket on 127.0.0.1 speaking the client side of the datagram
// format for one session, sealed with AesCrypt. Its hash is computed here from SHA-1 directly,
// not with the code under test.

#include <client_server_protocol/src/CatalogueTwoMessages.h>

#include <QByteArray>
#include <QUdpSocket>

#include <memory>

class UdpTestClient
{
public:
    // Bound to, and sending to, `serverAddress` (127.0.0.1 or ::1).
    UdpTestClient(qint64 userId, const QByteArray& userSessionId, quint16 serverPort,
                  const QHostAddress& serverAddress = QHostAddress(QHostAddress::LocalHost));

    qint64 userId() const { return m_userId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    QByteArray userSessionIdHash() const;
    QByteArray key() const { return m_key; }
    void setKey(const QByteArray& key) { m_key = key; }
    QUdpSocket& socket() { return m_socket; }

    // The outer list around a sealed part.
    QByteArray datagram(const QByteArray& sealed) const;
    QByteArray datagram(const QByteArray& sealed, const QByteArray& hash) const;
    // The inner list [session id, envelope], sealed under `key`.
    QByteArray sealInner(const QByteArray& userSessionId, const QByteArray& envelope, const QByteArray& key) const;
    QByteArray audioDatagram(const QByteArray& frame) const;
    // A valid datagram of another type than 161: makes the client heard without relaying.
    QByteArray registrationDatagram() const;

    void send(const QByteArray& datagram);
    void sendFrom(QUdpSocket& socket, const QByteArray& datagram);

    // Waits for the next datagram and opens it; a null event when none came or it did not open to
    // this session's id and an AudioFrameEvent.
    client_server_protocol::AudioFrameEvent receive();
    static client_server_protocol::AudioFrameEvent openAudioFrame(const QByteArray& payload, const QByteArray& key,
                                                                  const QByteArray& userSessionId);
    bool hasPending() { return m_socket.hasPendingDatagrams(); }

private:
    qint64 m_userId;
    QByteArray m_userSessionId;
    QByteArray m_key;
    quint16 m_serverPort;
    QHostAddress m_serverAddress;
    QUdpSocket m_socket;
};
