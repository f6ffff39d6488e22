#pragma once

// Gives back the memory of a socket's empty buffers. Qt keeps one block in each buffer of a
// socket once it has been used, so an idle TLS connection would hold about 96 KB: 16 KB to read
// and 32 KB to write in the QSslSocket and again in the TCP socket inside it. A binary
// connection is idle most of its life (pings), so its read buffers get blocks sized by each read,
// which Qt frees as soon as they are empty (useReadBlocksOfTheirUse), and its worker lets the
// empty write blocks go once it has been quiet for a while (SocketBufferSweep); the next write
// allocates a block again. The write blocks keep Qt's size: what one flush writes goes into one
// block, and so into one TLS record and one send where it fits.
//
// The buffers are reached through Qt's private QIODevice data, whose layout belongs to the exact
// Qt version built against; without Qt's private headers (or on another Qt version) the build
// keeps the blocks and isAvailable() is false. Call on the socket's thread, between event-loop
// turns (never from inside the socket's own signals), and only for a buffered device.

class QIODevice;

namespace tcp_connection_impl
{
class SocketBufferRelease
{
public:
    SocketBufferRelease() = delete;

    static bool isAvailable();
    // From now on each read block of `device` and, for a TLS socket, of the TCP socket it reads
    // through, is as large as the read that needs it (a 1 MB read still takes one block) and is
    // freed once it has been read out.
    static void useReadBlocksOfTheirUse(QIODevice* device);
    // Frees every empty read and write buffer of `device` and, for a TLS socket, of the TCP
    // socket it writes through, down to the buffers' own lists. Buffers holding bytes are left
    // alone.
    static void releaseEmptyBuffers(QIODevice* device);
};
}
