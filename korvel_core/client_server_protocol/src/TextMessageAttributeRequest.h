#pragma once

// The shape of the requests that set one enumeration attribute of an existing text message:
// [Int32 request id, Int64 text message id, Wire number], read in sequence. The number is converted
// after every read succeeded; one outside the table reads as the enumeration's fallback and marks
// the request (OutOfTableEnumeration.h), so that request processing refuses it instead of applying
// the fallback. The null message holds text message id -1 and the fallback. Debug text:
// "requestId()", "m_textMessageId", label; these classes print no null flag, so the null message
// lists its defaults too.
//
//   class SetIssueTypeRequest
//       : public TextMessageAttributeRequest<SetIssueTypeRequest, NetworkMessageType::SetIssueTypeRequest,
//                                            IssueType, qint8, IssueType::Task, "m_issueType.name()">
//
// Plain values; fromArgs keeps no state and may run on any thread.

#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
template <typename Derived, NetworkMessageType::Value kType, typename Enum, typename Wire,
          typename Enum::Value kFallback, FieldLabel label>
class TextMessageAttributeRequest : public Request, public OutOfTableEnumerationMark
{
public:
    TextMessageAttributeRequest() : Request(kType) {}
    TextMessageAttributeRequest(int requestId, qint64 textMessageId, Enum value)
        : Request(kType, requestId), m_textMessageId(textMessageId), m_value(value)
    {
    }

    qint64 textMessageId() const { return m_textMessageId; }

    static Derived fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        const qint32 requestId = reader.readInt32();
        const qint64 textMessageId = reader.readInt64();
        Wire number = 0;
        if constexpr (std::is_same_v<Wire, qint16>)
            number = reader.readInt16();
        else
            number = reader.readInt8();
        if (reader.hasError()) {
            logWrongArgs(kType, args);
            return Derived();
        }
        bool outOfTable = false;
        Derived request(requestId, textMessageId, enumerationFromWire<Enum>(number, &outOfTable));
        request.markOutOfTableEnumeration(outOfTable);
        return request;
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_textMessageId);
        args.append(Wire(m_value.intValue()));
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("requestId()", requestId());
        builder.add("m_textMessageId", m_textMessageId);
        builder.add(QString::fromLatin1(label.text), m_value.name());
        return builder.toString();
    }

protected:
    Enum value() const { return m_value; }

private:
    qint64 m_textMessageId = -1;
    Enum m_value = kFallback;
};
}
