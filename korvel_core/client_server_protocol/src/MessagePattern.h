#pragma once

// What every message parser shares: the one "Wrong args:" line. A parser reads a response's error
// bytes (ResponseError::fromByteArray) only after the rest of its list proved right, so that one
// failure logs one line. Parsers run on the TCP worker threads: these functions keep no state.

#include <client_server_protocol/src/NetworkMessageType.h>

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
}
