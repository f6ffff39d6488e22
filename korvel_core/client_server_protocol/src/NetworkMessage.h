#pragma once

// The abstract base of every unit of the binary client protocol. Each concrete class stands for
// one catalogue value (NetworkMessageType) and bears its name; all of its constructors set that
// value, so the type and the class never disagree, which the factories below rely on.
//
// Messages are plain polymorphic values, not QObjects. A message is used by one thread at a time
// and crosses threads only as a heap object whose receiver owns and deletes it; copies share their
// payload buffers (atomic reference counts), so a copy and its source may live on two threads.
//
// The factories dispatch on the type over the catalogue table; a class joins them as
// NetworkMessageClass.h says. A type whose class does not exist yet is logged as "Unhandled case:".

#include <client_server_protocol/src/NetworkMessageType.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

namespace client_server_protocol
{
class Request;
class Response;
class ResponseError;

class NetworkMessage
{
public:
    virtual ~NetworkMessage();

    virtual bool isRequest() const;
    virtual bool isResponse() const;
    // A new heap copy of the same class, which the caller owns; null (logged) for a type that
    // names no class. Chosen by type(), not by the dynamic class.
    virtual NetworkMessage* clone() const final;
    // The fields in wire order.
    virtual ArgList toArgs() const = 0;
    virtual QString toString() const = 0;

    NetworkMessageType type() const { return m_type; }
    bool isNull() const { return m_isNull; }

    // The envelope: [mark 0x7f00,] type, argument bytes; see impl/NetworkMessageEnvelope.h.
    // `isArgsCompressionAllowed` says whether the peer accepts compressed arguments.
    QByteArray toByteArray(bool isArgsCompressionAllowed) const;
    // Reads outside bytes. A new object of the class the type names, owned by the caller, or
    // nullptr (logged at critical level) when the bytes do not make a message. Never throws and
    // never returns a null message.
    static NetworkMessage* createFromByteArray(const QByteArray& serializedNetworkMessage);

    // The response of the request's own response type, carrying its id and `error`, for the
    // request types that have one (NetworkMessageType::hasErrorResponse); otherwise empty, and
    // nothing is logged. Trusts request.type(); checks neither isRequest() nor isNull().
    static QSharedPointer<Response> createErrorResponse(const Request& request, const ResponseError& error);

protected:
    NetworkMessage(NetworkMessageType type, bool isNull);
    NetworkMessage(const NetworkMessage&) = default;
    NetworkMessage& operator=(const NetworkMessage&) = default;

private:
    NetworkMessageType m_type;
    bool m_isNull;
};
}
