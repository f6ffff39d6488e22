/*
 * Packs control messages into envelopes and rebuilds them from received bytes. Sending puts the
 * type code in front of the bytes of the subclass's toArgs. Receiving goes the other way: read the
 * code, parse the rest as an argument list, then let the matching class construct itself from that
 * list. Each stage that fails logs and yields nullptr, so a returned message is never null.
 */
#include "NetworkMessage.h"

#include <korvel_server_control/src/CreateOrUpdateAdminAccountCommand.h>
#include <korvel_server_control/src/PingRequest.h>
#include <korvel_server_control/src/PingResponse.h>
#include <korvel_server_control/src/ServerErrorEvent.h>
#include <korvel_server_control/src/ServerInitialInfoRequest.h>
#include <korvel_server_control/src/ServerInitialInfoResponse.h>

#include <QtEndian>

#include <atomic>

namespace korvel_server_control_protocol
{
namespace
{
constexpr int kTypeSize = 2;

// Builds the message on the stack first, so a list the constructor rejects costs no heap
// allocation and leaves nothing to delete. Message needs a constructor from ArgList that signals
// failure through isNull().
template <typename Message>
NetworkMessage* heapCopyOf(const ArgList& args)
{
    const Message message(args);
    if (message.isNull()) {
        qCritical() << "Cannot create" << qPrintable(message.type().name()) << "from QByteArray";
        return nullptr;
    }
    return new Message(message);
}
}

NetworkMessage::NetworkMessage(NetworkMessageType type, bool isNull)
    : m_type(type)
    , m_isNull(isNull)
{
}

NetworkMessage::~NetworkMessage() = default;

QByteArray NetworkMessage::toByteArray() const
{
    const QByteArray args = toArgs().toByteArray();
    // Leaving the two bytes uninitialized is fine because the next line overwrites both. Type 14,
    // for example, becomes 0E 00.
    QByteArray bytes(kTypeSize, Qt::Uninitialized);
    qToLittleEndian<quint16>(m_type.intValue(), bytes.data());
    return bytes + args;
}

void NetworkMessage::logWrongArgs(const ArgList& args)
{
    qCritical() << "Wrong args:" << args.toString();
}

NetworkMessageType NetworkMessage::typeFromByteArray(const QByteArray& serializedNetworkMessage)
{
    // This check must come before the read below, which takes two bytes straight from the data
    // pointer.
    if (serializedNetworkMessage.size() < kTypeSize) {
        qCritical().nospace() << "serializedNetworkMessage.length() too small: " << serializedNetworkMessage.size()
                              << ". Must be at least" << kTypeSize << ".";
        return NetworkMessageType::Unknown;
    }
    return NetworkMessageType::fromInt(qFromLittleEndian<quint16>(serializedNetworkMessage.constData()));
}

NetworkMessage* NetworkMessage::createFromByteArray(const QByteArray& serializedNetworkMessage)
{
    const NetworkMessageType type = typeFromByteArray(serializedNetworkMessage);
    // Catches a short envelope, a code outside the catalogue and a received 0 alike, since all
    // three read as Unknown.
    if (type == NetworkMessageType::Unknown) {
        qCritical() << "Unexpected NetworkMessage::NetworkMessageType:" << type.intValue();
        return nullptr;
    }
    ArgList args;
    // An envelope of exactly two bytes passes an empty array to the parser here.
    if (!ArgList::fromByteArray(serializedNetworkMessage.mid(kTypeSize), &args)) {
        qCritical() << "Cannot create args";
        return nullptr;
    }
    // A new message type needs its own case here. Without a default label, the compiler can warn
    // about an enumerator left out.
    switch (type.value()) {
    case NetworkMessageType::ServerErrorEvent:
        return heapCopyOf<ServerErrorEvent>(args);
    case NetworkMessageType::PingRequest:
        return heapCopyOf<PingRequest>(args);
    case NetworkMessageType::PingResponse:
        return heapCopyOf<PingResponse>(args);
    case NetworkMessageType::ServerInitialInfoRequest:
        return heapCopyOf<ServerInitialInfoRequest>(args);
    case NetworkMessageType::ServerInitialInfoResponse:
        return heapCopyOf<ServerInitialInfoResponse>(args);
    case NetworkMessageType::CreateOrUpdateAdminAccountCommand:
        return heapCopyOf<CreateOrUpdateAdminAccountCommand>(args);
    case NetworkMessageType::Unknown:
        break;
    }
    qCritical() << "Unexpected NetworkMessage::NetworkMessageType:" << type.intValue();
    return nullptr;
}

Request::Request(NetworkMessageType type, bool isNull, qint32 requestId)
    : NetworkMessage(type, isNull)
    , m_requestId(requestId)
{
}

qint32 Request::nextRequestId()
{
    // Signed atomic arithmetic wraps in two's complement.
    static std::atomic<qint32> counter{1};
    // fetch_add returns the value before the increment, so the first caller gets 1. Relaxed order
    // is enough because the counter guards no other data. After 2147483647 comes -2147483648, so
    // ids are not always positive.
    return counter.fetch_add(1, std::memory_order_relaxed);
}

Response::Response(NetworkMessageType type, bool isNull, qint32 requestId)
    : NetworkMessage(type, isNull)
    , m_requestId(requestId)
{
}
}
