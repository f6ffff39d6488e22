/*
 * Looks up an error's name and description in a table generated from the same macro list as the
 * enumerators, so one new row there extends both. A number without a row finds nullptr, and the
 * caller then builds a fallback text from the number itself.
 */
#include "SmtpClientError.h"

namespace
{
struct Entry
{
    int number;
    const char* name;
    const char* description;
};

// The # turns the enumerator into text: the AuthError row becomes Entry{2, "AuthError", ...}.
#define KORVEL_SMTP_CLIENT_ERROR_ENTRY(name, number, description) Entry{number, #name, description},
constexpr Entry kEntries[] = {KORVEL_SMTP_CLIENT_ERROR_VALUES(KORVEL_SMTP_CLIENT_ERROR_ENTRY)};
#undef KORVEL_SMTP_CLIENT_ERROR_ENTRY

const Entry* find(int number)
{
    for (const Entry& entry : kEntries) {
        if (entry.number == number)
            return &entry;
    }
    return nullptr;
}

// Runs at static initialisation, so that queued connections can carry the type.
const int g_registered = qRegisterMetaType<SmtpClientError>("SmtpClientError");
}

QString SmtpClientError::name() const
{
    if (const Entry* entry = find(m_value))
        return QString::fromLatin1(entry->name);
    qCritical() << "Unexpected SmtpClientError::m_value:" << m_value;
    return QStringLiteral("Unknown(%1)").arg(m_value);
}

QString SmtpClientError::description() const
{
    if (const Entry* entry = find(m_value))
        return QString::fromLatin1(entry->description);
    return QStringLiteral("Unhandled case: ") + QString::number(m_value);
}

QDebug operator<<(QDebug debug, SmtpClientError error)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << "SmtpClientError::" << error.name();
    return debug;
}
