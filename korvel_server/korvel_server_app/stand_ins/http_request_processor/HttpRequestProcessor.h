#pragma once

// The server's web layer, reduced to its place in start-up: built for the server with its web
// root folder, it takes the server's HTTP sockets, of which there are none yet. Main thread only.

#include <QObject>

class KorvelServer;
class NetworkMessageProcessor;
class QTcpSocket;

class HttpRequestProcessor : public QObject
{
    Q_OBJECT

public:
    static HttpRequestProcessor* create(KorvelServer* server, NetworkMessageProcessor* networkMessageProcessor,
                                        const QString& webRootDir, QObject* parent);

    virtual void onHttpRequest(QTcpSocket* socket);

protected:
    using QObject::QObject;
};
