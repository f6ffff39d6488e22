#include "TcpSocketReceiver.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/SocketTypeClassifier.h>

#include <tcp_connection/TcpConnectionPool.h>
#include <tcp_connection/TcpIntervals.h>

#include <qtaux_core/prime/GreenTimer.h>

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace
{
class TcpSocketGuider : public QObject
{
public:
    TcpSocketGuider(QTcpSocket* socket, bool isHttp, KorvelServer* server)
        : m_tcpSocket(socket), m_isHttp(isHttp), m_server(server)
    {
    }

    void scheduleHandOff()
    {
        QTimer::singleShot(0, this, [this] { handOff(); });
    }

private:
    void handOff()
    {
        if (!m_server)
            delete m_tcpSocket; // the server went first
        else if (m_isHttp)
            Q_EMIT m_server->httpRequest(m_tcpSocket);
        else
            m_server->tcpConnectionPool()->createConnection(m_tcpSocket);
        deleteLater();
    }

    QTcpSocket* m_tcpSocket;
    bool m_isHttp;
    QPointer<KorvelServer> m_server;
};
}

TcpSocketReceiver::TcpSocketReceiver(QTcpSocket* socket, KorvelServer* server)
    : m_tcpSocket(socket), m_server(server)
{
    const TcpIntervals& intervals = TcpIntervals::current();
    auto* giveUpTimer = new GreenTimer(this);
    connect(giveUpTimer, &GreenTimer::timeout, this, &QObject::deleteLater);
    giveUpTimer->setInterval(intervals.detectionGiveUpMs);
    giveUpTimer->setSingleShot(true);
    giveUpTimer->start();
    connect(m_tcpSocket, &QTcpSocket::readyRead, this, &TcpSocketReceiver::detectSocketType);
    connect(m_tcpSocket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    auto* recheckTimer = new GreenTimer(this);
    connect(recheckTimer, &GreenTimer::timeout, this, &TcpSocketReceiver::detectSocketType);
    recheckTimer->setInterval(intervals.detectionRecheckMs);
    recheckTimer->start();
}

TcpSocketReceiver::~TcpSocketReceiver()
{
    delete m_tcpSocket;
}

void TcpSocketReceiver::detectSocketType()
{
    if (!m_tcpSocket)
        return;
    const QByteArray firstBytes = m_tcpSocket->peek(SocketTypeClassifier::MaxPeekSize);
    const SocketTypeClassifier::SocketType type = SocketTypeClassifier::classify(firstBytes);
    if (type == SocketTypeClassifier::SocketType::Undecided)
        return;
    auto* guider = new TcpSocketGuider(m_tcpSocket, type == SocketTypeClassifier::SocketType::Http, m_server);
    connect(this, &QObject::destroyed, guider, [guider] { guider->scheduleHandOff(); });
    m_tcpSocket = nullptr;
    deleteLater();
}
