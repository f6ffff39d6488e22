#pragma once

// The base of every class whose name ends in "Response": the id of the answered request and the
// error (NoError for a success). A null response has request id 0 and NoError.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/ResponseError.h>

namespace client_server_protocol
{
class Response : public NetworkMessage
{
public:
    bool isRequest() const override { return false; }
    bool isResponse() const override { return true; }

    int requestId() const { return m_requestId; }
    const ResponseError& error() const { return m_error; }

    // "Response[m_requestId=5, m_error=ResponseError[...]]" ("Response[Null]"); a response class
    // passes it as the base text of its own.
    QString toString() const override;

protected:
    // The null response of that type.
    explicit Response(NetworkMessageType type);
    Response(NetworkMessageType type, int requestId, const ResponseError& error);
    // For a parser that turns the error bytes into the error last.
    void setError(const ResponseError& error) { m_error = error; }

private:
    qint32 m_requestId = 0;
    ResponseError m_error;
};
}
