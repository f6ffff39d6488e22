#pragma once

// The reading envelope that every entity serializer shares: empty bytes are the null entity;
// otherwise the fields are read in the order of the entity's form, and the entity is built only
// when every read has succeeded. Reading parses outside bytes.
//
// A failed read logs the ArgReader's text at Critical level and leaves the target untouched. The
// line is logged under the caller's file, line and function, so the log names the serializer.
// Stateless: any thread.

#include <qtaux_core/serialization/ArgReader.h>

#include <QByteArray>
#include <QDebug>

#include <source_location>

namespace client_server_protocol_impl
{
// `readFields(ArgReader&)` reads the fields into locals and returns a callable that builds the
// entity from them: the build waits for the error check, as its conversions may log on their own.
template <typename Entity, typename ReadFields>
bool readEntity(const QByteArray& bytes, Entity* out, ReadFields readFields,
                std::source_location caller = std::source_location::current())
{
    if (bytes.isEmpty()) {
        *out = Entity();
        return true;
    }
    ArgReader reader(bytes);
    const auto build = readFields(reader);
    if (reader.hasError()) {
        QMessageLogger(caller.file_name(), int(caller.line()), caller.function_name()).critical()
            << reader.errorText();
        return false;
    }
    *out = build();
    return true;
}
}
