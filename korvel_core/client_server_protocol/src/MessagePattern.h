#pragma once

// What every message parser shares: the one "Wrong args:" line and the reading of a response's
// error bytes. Parsers run on the TCP worker threads: these functions keep no state.

#include <client_server_protocol/src/NetworkMessageType.h>
#include <client_server_protocol/src/ResponseError.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QString>

namespace client_server_protocol
{
// One line at critical level, category "default": Wrong args: "ArgList[Int32:1]". For a type the
// catalogue marks SecretArgs the quoted text is the list's shape instead (argListShape), so a
// malformed login or key message never puts its password or key into the log.
void logWrongArgs(NetworkMessageType type, const ArgList& args);

// "ArgList[Int32, String(8), ByteArray(32), StringList(2)]": the tags, and for every element of
// variable length its size (bytes of a text or byte array, items of a list, bytes of a nested list);
// no value.
QString argListShape(const ArgList& args);

// The error bytes at `index` of a response's list. False when that element is missing or is not a
// ByteArray; bytes that do not form an error still count as present (ResponseError::fromByteArray).
bool readResponseError(const ArgList& args, qint64 index, ResponseError* out);
}
