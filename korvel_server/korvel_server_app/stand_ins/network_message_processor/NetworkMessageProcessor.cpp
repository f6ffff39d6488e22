/*
 * Accepts network messages and does nothing with them.
 */
#include "NetworkMessageProcessor.h"

NetworkMessageProcessor::NetworkMessageProcessor(KorvelServer*, QObject* parent) : QObject(parent) {}

void NetworkMessageProcessor::onNetworkMessage(TcpConnection*, NetworkMessage*) {}
