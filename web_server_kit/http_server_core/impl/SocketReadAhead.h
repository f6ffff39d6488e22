#pragma once

// Sets how much a socket reads ahead of its reader. A TLS socket whose buffer was full has left
// what it read from the network undecrypted; only new bytes from the network wake it for them,
// and a client that sent everything at once sends none: given room, it is told to decrypt them.
// Main thread only.

class QIODevice;

namespace http_server_core_impl
{
// Does nothing for a device that is not a socket.
void setSocketReadAhead(QIODevice* device, qint64 bytes);
}
