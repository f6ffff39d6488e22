#include "UdpDatagramProcessorImpl.h"

#include "UdpConnection.h"
#include "UdpConnectionPool.h"
#include "UdpDatagramDispatcher.h"

#include <client_server_protocol/src/CatalogueTwoMessages.h>

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QNetworkDatagram>
#include <QUdpSocket>

using client_server_protocol::AudioFrameEvent;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::TransmitAudioFrameCommand;

namespace udp_datagram_processor_impl
{
namespace
{
constexpr qsizetype kUserSessionIdHashSize = 16;
constexpr qsizetype kUserSessionIdSize = 32;

// IPv4 also in its IPv6-mapped form, as the dual-stack socket may report it.
bool isIpv4(const QHostAddress& address)
{
    bool ok = false;
    address.toIPv4Address(&ok);
    return ok;
}
}

UdpDatagramProcessorImpl::UdpDatagramProcessorImpl()
    : m_pool(std::make_unique<UdpConnectionPool>())
    , m_dispatcher(std::make_unique<UdpDatagramDispatcher>(m_pool.get()))
    , m_socket(new QUdpSocket(this))
{
    connect(m_socket, &QUdpSocket::readyRead, this, &UdpDatagramProcessorImpl::onReadyRead);
    connect(m_socket, &QUdpSocket::errorOccurred, this, &UdpDatagramProcessorImpl::onSocketError);
}

UdpDatagramProcessorImpl::~UdpDatagramProcessorImpl() = default;

void UdpDatagramProcessorImpl::restartUdpListener(quint16 port)
{
    // A restart for a new certificate keeps the port: closing and binding again would only open a
    // moment in which another program can take it, and the server would end.
    if (m_socket->state() == QAbstractSocket::BoundState && m_socket->localPort() == port && port != 0)
        return;
    m_socket->close();
    // Not ShareAddress: on Linux that sets SO_REUSEADDR, with which another local program could
    // bind the same port and take the datagrams.
    if (m_socket->bind(QHostAddress::Any, port, QAbstractSocket::DontShareAddress))
        return;
    qCritical() << "Failed to bind UDP socket to port:" << port;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

void UdpDatagramProcessorImpl::onReadyRead()
{
    while (m_socket->hasPendingDatagrams())
        processDatagram(m_socket->receiveDatagram());
}

void UdpDatagramProcessorImpl::onSocketError()
{
    qCritical() << "UdpListener socket error:" << m_socket->error() << m_socket->errorString();
}

void UdpDatagramProcessorImpl::processDatagram(const QNetworkDatagram& datagram)
{
    ArgList outer;
    if (!ArgList::fromByteArray(datagram.data(), &outer))
        return;
    QByteArray userSessionIdHash;
    if (!outer.read(0, &userSessionIdHash) || userSessionIdHash.size() != kUserSessionIdHashSize)
        return;
    UdpConnection* connection = m_pool->findUdpConnectionByUserSessionIdHash(userSessionIdHash);
    if (!connection) {
        qCritical() << "UdpConnection not found by userSessionIdHash";
        return;
    }
    QByteArray sealed;
    // The IV and at least one byte of cipher text: nothing shorter can hold the inner list.
    if (!outer.read(1, &sealed) || sealed.size() <= IvReplayWindow::kIvSize)
        return;
    ArgList inner;
    if (!ArgList::fromByteArray(connection->open(sealed), &inner))
        return;
    QByteArray userSessionId;
    if (!inner.read(0, &userSessionId) || userSessionId.size() != kUserSessionIdSize ||
        userSessionId != connection->userSessionId())
        return;
    // Only now is the datagram known to come from the session's key holder, unless it is a copy.
    if (!connection->acceptIv(sealed.constData()))
        return;
    connection->setLastSeen(datagram.senderAddress(), quint16(datagram.senderPort()));

    QByteArray envelope;
    if (!inner.read(1, &envelope))
        return;
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(envelope));
    if (!message || message->type() != NetworkMessageType::TransmitAudioFrameCommand)
        return;
    relayAudioFrame(static_cast<const TransmitAudioFrameCommand&>(*message), connection, datagram);
}

void UdpDatagramProcessorImpl::relayAudioFrame(const TransmitAudioFrameCommand& command, UdpConnection* sender,
                                               const QNetworkDatagram& datagram)
{
    const QList<UdpConnection*> recipients = m_dispatcher->audioRecipients(sender);
    if (recipients.isEmpty())
        return;
    const QByteArray envelope =
        AudioFrameEvent(sender->userId(), sender->audioChannelId(), command.serializedAudioFrame()).toByteArray(false);
    // The copies leave from the local address the frame came to. The socket serves IPv4 and IPv6
    // alike, and a source of the other family cannot be sent from: such a copy leaves from
    // whatever address the system picks.
    const QHostAddress source = datagram.destinationAddress();
    const bool sourceIsIpv4 = isIpv4(source);
    QNetworkDatagram outgoing;
    for (UdpConnection* recipient : recipients) {
        // Not heard from yet: there is nowhere to send to.
        if (recipient->lastSeenAddress().isNull())
            continue;
        ArgList inner;
        inner.append(recipient->userSessionId());
        inner.append(envelope);
        const QByteArray sealed = recipient->seal(inner.toByteArray());
        if (sealed.isEmpty())
            continue;
        outgoing.setData(sealed);
        if (isIpv4(recipient->lastSeenAddress()) == sourceIsIpv4)
            outgoing.setSender(source, quint16(datagram.destinationPort()));
        else
            outgoing.setSender(QHostAddress());
        outgoing.setDestination(recipient->lastSeenAddress(), recipient->lastSeenPort());
        m_socket->writeDatagram(outgoing);
    }
}
}

#include "moc_UdpDatagramProcessorImpl.cpp"
