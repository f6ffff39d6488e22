/*
 * Scans a list of pairs from the front and stops at the first equal key; insert looks before it
 * appends, which keeps keys unique, and find leaves *value untouched on a miss.
 */
#include <application_config_core/StringToStringOrderedMap.h>

bool StringToStringOrderedMap::find(const QString& key, QString* value) const
{
    for (const auto& entry : m_entries) {
        if (entry.first == key) {
            *value = entry.second;
            return true;
        }
    }
    return false;
}

void StringToStringOrderedMap::insert(const QString& key, const QString& value)
{
    for (auto& entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}
