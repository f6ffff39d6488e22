/*
 * Out-of-line members of the event base; its text comes from the type alone, so it shows no
 * fields.
 */
#include <engine/EngineEvent.h>

EngineEvent::~EngineEvent() = default;

QString EngineEvent::toString() const
{
    return m_type.name() + QStringLiteral("[]");
}
