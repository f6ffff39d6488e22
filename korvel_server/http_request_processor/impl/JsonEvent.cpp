/*
 * Expands the event table a second time, as switch cases, so that a kind's text is always its
 * enumerator's spelling, and wraps that text and the data into the JSON that is sent.
 */
#include "JsonEvent.h"

#include <QJsonDocument>

namespace http_request_processor_impl
{

QString JsonEventType::name() const
{
    switch (m_value) {
#define KORVEL_JSON_EVENT_CASE(name, number) \
    case name:                               \
        return QStringLiteral(#name);
        // Each row returns from its own case: RoomCreated gives "RoomCreated".
        KORVEL_JSON_EVENT_TYPES(KORVEL_JSON_EVENT_CASE)
#undef KORVEL_JSON_EVENT_CASE
    }
    qCritical().noquote() << "Unexpected JsonEventType value:" << int(m_value);
    return QString::number(int(m_value));
}

QString JsonEvent::toJsonText() const
{
    const QJsonObject object{{QStringLiteral("type"), type.name()}, {QStringLiteral("data"), data}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

} // namespace http_request_processor_impl
