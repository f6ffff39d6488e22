/*
 * Translates methods to names and back through one table built from the header's value list, so an
 * entry added there works in both directions.
 */
#include "HttpRequestMethod.h"

namespace
{
struct MethodEntry
{
    HttpRequestMethod::Value value;
    const char* name;
};

#define KORVEL_HTTP_METHOD_ENTRY(name, number) MethodEntry{HttpRequestMethod::name, #name},
constexpr MethodEntry kMethods[] = {KORVEL_HTTP_REQUEST_METHOD_VALUES(KORVEL_HTTP_METHOD_ENTRY)};
#undef KORVEL_HTTP_METHOD_ENTRY
}

QString HttpRequestMethod::name() const
{
    for (const MethodEntry& entry : kMethods) {
        if (entry.value == m_value)
            return QString::fromLatin1(entry.name);
    }
    return QString::number(int(m_value));
}

bool HttpRequestMethod::fromString(const QString& text, HttpRequestMethod* out)
{
    for (const MethodEntry& entry : kMethods) {
        // The table holds names as the enumerators spell them, so "POST" matches "Post" only
        // because case is ignored.
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            *out = HttpRequestMethod(entry.value);
            return true;
        }
    }
    return false;
}
