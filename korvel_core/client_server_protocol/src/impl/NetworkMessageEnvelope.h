#pragma once

// The byte form around one message's arguments; it reads outside bytes. All integers little-endian:
//   uncompressed: type (2), ArgList bytes (to the end, possibly none)
//   compressed:   mark 0x7f00 (2: 00 7F), type (2), qCompress form of the ArgList bytes (a 4-byte
//                 big-endian uncompressed length, then a zlib stream)
// No length or checksum of its own: the envelope ends where its byte array ends (one DataFrame).
// Stateless; any thread.

#include <client_server_protocol/src/NetworkMessageType.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QByteArray>

namespace client_server_protocol_impl
{
class NetworkMessageEnvelope
{
public:
    // Arguments longer than this are compressed when the peer and the type allow it.
    static constexpr qsizetype kCompressionThreshold = 256;
    // Compressed arguments that declare more than this are refused before anything is inflated:
    // no frame could carry them uncompressed either.
    static constexpr qsizetype kMaxUncompressedArgsSize = DataFrame::MaxDataLength;

    // Compresses (zlib's default level, whether or not that saves bytes) only when
    // `isArgsCompressionAllowed`, type.isArgsCompressionAllowed() and args exceeds the threshold.
    static QByteArray write(client_server_protocol::NetworkMessageType type, const QByteArray& args,
                            bool isArgsCompressionAllowed);

    // True with the type (a catalogue value, never Unknown or the mark) and the parsed arguments.
    // False after one critical line (two for a number outside the catalogue) when the bytes are
    // too short, the type is Unknown or a second mark, or the arguments are not an ArgList; the
    // outputs are then untouched. The mark is accepted for every type; arguments that do not
    // inflate are read as none, as Qt's qUncompress gives them.
    static bool read(const QByteArray& envelope, client_server_protocol::NetworkMessageType* type, ArgList* args);

    // The qCompress form inflated; empty (logged) when it is damaged, declares more than
    // `maxSize` bytes or inflates to more than it declares.
    static QByteArray uncompress(const QByteArray& compressed, qsizetype maxSize);
};
}
