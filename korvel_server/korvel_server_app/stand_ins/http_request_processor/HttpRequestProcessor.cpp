/*
 * Drops each HTTP socket it is given without reading from it; create uses just the parent, which
 * owns the result.
 */
#include "HttpRequestProcessor.h"

#include <QTcpSocket>

HttpRequestProcessor* HttpRequestProcessor::create(KorvelServer*, NetworkMessageProcessor*, const QString&,
                                                   QObject* parent)
{
    return new HttpRequestProcessor(parent);
}

void HttpRequestProcessor::onHttpRequest(QTcpSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}
