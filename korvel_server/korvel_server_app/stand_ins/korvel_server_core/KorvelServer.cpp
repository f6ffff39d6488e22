/*
 * Holds the configuration and the engine pointer, and listens once restartTcpUdpListeners is
 * called. Each accepted socket is aborted and then deleted from the event loop.
 */
#include "KorvelServer.h"

#include <qtaux_network/TcpListener.h>

#include <QTcpSocket>

KorvelServer::KorvelServer(const KorvelServerConfig& config, Engine* engine, QObject* parent)
    : QObject(parent), m_config(config), m_engine(engine)
{
}

KorvelServer::~KorvelServer() = default;

void KorvelServer::restartTcpUdpListeners()
{
    // The port bound first is kept, so a restart never moves the server to another port.
    const HostPort hostPort = m_tcpListener ? listenHostPort() : m_config.listenHostPort();
    // The old listener must release the port before the new one binds the same address.
    delete m_tcpListener;
    m_tcpListener = nullptr;
    m_tcpListener = new TcpListener(hostPort, QSslCertificate(), QSslKey(), this);
    connect(m_tcpListener, &TcpListener::newConnection, this, [](QTcpSocket* socket) {
        socket->abort();
        socket->deleteLater();
    });
}

HostPort KorvelServer::listenHostPort() const
{
    if (!m_tcpListener)
        return {};
    return HostPort(m_config.listenHostPort().host(), m_tcpListener->serverPort());
}
