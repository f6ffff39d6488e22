#pragma once

// The named character references that the plain-text conversion of message HTML decodes: the 252
// of HTML 4.01 ("lang" and "rang" as U+3008 and U+3009, their canonical equivalents) and "apos".
// Built once before main and only read afterwards, so any thread may read it without a lock.

#include <QHash>
#include <QString>

namespace network_message_processor_impl
{
// Name (without "&" and ";") to its one-character replacement; 253 entries, case-sensitive.
const QHash<QString, QString>& htmlEntityTable();

// The replacement of a name, exact and case-sensitive; a null string for a name not in the table.
QString htmlEntity(const QString& name);
}
