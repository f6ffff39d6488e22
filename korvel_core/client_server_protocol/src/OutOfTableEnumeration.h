#pragma once

// Enumeration numbers read from the wire that lie outside their class's table. The parse keeps the
// class's own rule: fromInt logs the number ("Unexpected value:" ...) and gives the fallback, and the
// message stays valid. But a fallback must never become a real change (an issue turned "Regular", a
// status reset to "Backlog"), so the message also keeps that one of its numbers was outside the
// table. The mark lives in memory only: toArgs writes the fallback, and a parsed copy of that is
// clean.
//
// In a message class:
//
//   class SetTextMessagePriorityRequest : public Request, public OutOfTableEnumerationMark
//   ...
//   // fromArgs, after every read succeeded (a wrong list logs no enumeration line):
//   bool outOfTable = false;
//   const TextMessagePriority priority = enumerationFromWire<TextMessagePriority>(number, &outOfTable);
//   SetTextMessagePriorityRequest request(requestId, textMessageId, priority);
//   request.markOutOfTableEnumeration(outOfTable);
//   return request;
//
// In request processing, before the handler applies the request:
//
//   if (const auto* mark = dynamic_cast<const OutOfTableEnumerationMark*>(&request);
//       mark && mark->hasOutOfTableEnumeration()) {
//       // answer with NetworkMessage::createErrorResponse(request, ResponseError(ClientError, ...))
//       // where the type has one, else a ServerErrorEvent; change nothing.
//   }
//
// Stateless; any thread.

namespace client_server_protocol
{
// The value of `number` by Enum::fromInt (with its log line and fallback); sets *outOfTable when the
// number is not in Enum's table, and leaves it untouched otherwise, so one flag can collect several
// fields.
template <typename Enum>
Enum enumerationFromWire(int number, bool* outOfTable)
{
    const Enum value = Enum::fromInt(number);
    // fromInt gives the number's own value exactly when the table holds it.
    if (int(value.intValue()) != number)
        *outOfTable = true;
    return value;
}

// Mixed into a message class whose fields hold enumerations read from the wire. Not virtual and not
// part of the wire form.
class OutOfTableEnumerationMark
{
public:
    // True when a number of this message was outside its table and the field holds the fallback.
    bool hasOutOfTableEnumeration() const { return m_hasOutOfTableEnumeration; }
    void markOutOfTableEnumeration(bool outOfTable) { m_hasOutOfTableEnumeration = outOfTable; }

private:
    bool m_hasOutOfTableEnumeration = false;
};
}
