#include "NetworkMessageProcessor.h"

NetworkMessageProcessor::NetworkMessageProcessor(KorvelServer* server, QObject* parent)
    : QObject(parent), m_server(server)
{
}

void NetworkMessageProcessor::onNetworkMessage(TcpConnection*, NetworkMessage*) {}
