/*
 * Checks, names and lists event types by way of a single table, s_entries.
 */
#include <engine/EngineEventType.h>

EngineEventType EngineEventType::fromInt(int intValue)
{
    if (enumeration_impl::find(s_entries, intValue))
        return EngineEventType(intValue);
    // An unknown number does not fail: fromInt(30) logs this line and returns
    // UserCreatedEngineEvent, so the result alone does not tell the caller.
    qCritical() << "Unexpected value:" << intValue;
    return UserCreatedEngineEvent;
}

QString EngineEventType::name() const
{
    if (const EnumerationEntry* entry = enumeration_impl::find(s_entries, m_value))
        return QString::fromLatin1(entry->name);
    // Reached when the unchecked int constructor was given a number outside the table.
    qCritical() << "Unexpected m_value:" << qint32(m_value);
    return QString::number(m_value);
}

QList<EngineEventType> EngineEventType::allValues()
{
    return enumeration_impl::valuesOf<EngineEventType>(s_entries);
}
