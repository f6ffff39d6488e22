#pragma once

// Gives back the memory of a socket's empty buffers. Qt keeps one block in each buffer of a
// socket once it has been used, so an idle TLS connection would hold about 96 KB: 16 KB to read
// and 32 KB to write in the QSslSocket and again in the TCP socket inside it. A binary
// connection is idle most of its life (pings), so its worker lets the empty blocks go once it has
// been quiet for a while (SocketBufferSweep); the next read or write allocates a block again.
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
    // Frees every empty read and write buffer of `device` and, for a TLS socket, of the TCP
    // socket it writes through. Buffers holding bytes are left alone.
    static void releaseEmptyBuffers(QIODevice* device);
};
}
