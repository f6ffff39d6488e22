#pragma once

// The events of the WebSocket stream: a kind and a data object, sent as the indented JSON
// {"type": name, "data": object}. Copyable values; main thread.

#include <QJsonObject>
#include <QString>

namespace http_request_processor_impl
{

#define KORVEL_JSON_EVENT_TYPES(X)                                                                 \
    X(TextMessagesCreated, 0) X(TextMessagesUpdated, 1) X(TextMessageDeleted, 2) X(RoomCreated, 3) \
        X(RoomUpdated, 4) X(RoomDeleted, 5)

class JsonEventType
{
public:
#define KORVEL_JSON_EVENT_ENUMERATOR(name, number) name = number,
    enum Value : int { KORVEL_JSON_EVENT_TYPES(KORVEL_JSON_EVENT_ENUMERATOR) };
#undef KORVEL_JSON_EVENT_ENUMERATOR

    constexpr JsonEventType(Value value = TextMessagesCreated) : m_value(value) {}
    constexpr int intValue() const { return m_value; }
    // A number outside the table logs "Unexpected JsonEventType value: " and names itself.
    QString name() const;

private:
    Value m_value;
};

struct JsonEvent
{
    JsonEventType type;
    QJsonObject data;

    QString toJsonText() const;
};

} // namespace http_request_processor_impl
