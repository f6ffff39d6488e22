#pragma once

// The answer shape (request id, error, Int64 id of the entity the request made or changed), -1 when
// there is none: the null message and the error form hold -1. Parsed in sequence; all three
// elements are required. A class derives with itself, its catalogue value and its debug label:
//
//   class CreateTextMessageResponse
//       : public EntityIdResultResponse<CreateTextMessageResponse,
//                                       NetworkMessageType::CreateTextMessageResponse, "m_createdTextMessageId">
//   { public: using EntityIdResultResponse::EntityIdResultResponse; };
//
// Plain values; fromArgs keeps no state and may run on any thread.

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Response.h>

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
template <typename Derived, NetworkMessageType::Value kType, FieldLabel label>
class EntityIdResultResponse : public Response
{
public:
    EntityIdResultResponse() : Response(kType) {}
    EntityIdResultResponse(int requestId, const ResponseError& error) : Response(kType, requestId, error) {}
    EntityIdResultResponse(int requestId, qint64 entityId)
        : Response(kType, requestId, ResponseError()), m_entityId(entityId)
    {
    }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const ResponseError error = ResponseError::fromByteArray(reader.readByteArray());
        const qint64 entityId = reader.readInt64();
        if (reader.hasError()) {
            logWrongArgs(kType, args);
            return Derived();
        }
        Derived response(requestId, error);
        response.m_entityId = entityId;
        return response;
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(error().toByteArray());
        args.append(m_entityId);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name(), Response::toString());
        builder.add(QString::fromLatin1(label.text), m_entityId);
        return builder.toString();
    }

protected:
    qint64 entityId() const { return m_entityId; }

private:
    qint64 m_entityId = -1;
};
}
