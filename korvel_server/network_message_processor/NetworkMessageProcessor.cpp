#include "NetworkMessageProcessor.h"

NetworkMessageProcessor::NetworkMessageProcessor(KorvelServer*, QObject* parent) : QObject(parent) {}

void NetworkMessageProcessor::onNetworkMessage(const client_server_protocol::NetworkMessage&, TcpConnection*) {}
