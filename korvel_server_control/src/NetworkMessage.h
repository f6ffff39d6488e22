#pragma once

// The base of every message of the control channel. The envelope is one DataFrame's data: the
// 2-byte little-endian type code, then the ArgList bytes of the message's fields. Plain polymorphic
// values, not QObjects; one thread at a time.

#include <korvel_server_control/src/NetworkMessageType.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QByteArray>
#include <QString>

namespace korvel_server_control_protocol
{
class NetworkMessage
{
public:
    virtual ~NetworkMessage();
    virtual ArgList toArgs() const = 0;
    virtual QString toString() const = 0;

    NetworkMessageType type() const { return m_type; }
    bool isNull() const { return m_isNull; }

    QByteArray toByteArray() const;

    // Unknown (logged) for fewer than 2 bytes or a code outside the catalogue.
    static NetworkMessageType typeFromByteArray(const QByteArray& serializedNetworkMessage);
    // Reads outside bytes: a new message owned by the caller, or nullptr (logged at critical level)
    // when the type is unknown, the arguments do not parse, or they do not make the message. Never
    // builds anything from arguments that do not parse.
    static NetworkMessage* createFromByteArray(const QByteArray& serializedNetworkMessage);

protected:
    NetworkMessage(NetworkMessageType type, bool isNull);
    NetworkMessage(const NetworkMessage&) = default;
    NetworkMessage& operator=(const NetworkMessage&) = default;

    // One critical "Wrong args:" line with the list's debug text.
    static void logWrongArgs(const ArgList& args);

private:
    NetworkMessageType m_type;
    bool m_isNull;
};

class Request : public NetworkMessage
{
public:
    qint32 requestId() const { return m_requestId; }

    // One counter for the whole process, separate from the client protocol's: 1 first, then 2, ...
    // Lock-free; any thread.
    static qint32 nextRequestId();

protected:
    Request(NetworkMessageType type, bool isNull, qint32 requestId);

private:
    qint32 m_requestId;
};

class Response : public NetworkMessage
{
public:
    // The id of the request it answers.
    qint32 requestId() const { return m_requestId; }

protected:
    Response(NetworkMessageType type, bool isNull, qint32 requestId);

private:
    qint32 m_requestId;
};
}
