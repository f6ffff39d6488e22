#pragma once

// The binary messages handed out while the storage's turn is open (CommitGate): one list for all
// connections of a pool, in the order they were handed out. After the COMMIT each goes to its
// connection as it would have at once; after a failed COMMIT a successful answer goes out as the
// error answer to the same request and everything else (events, already refused answers) is
// dropped, so no client hears of a write that is not stored. Main thread only.

#include <tcp_connection/OutgoingMessage.h>

#include <storage/CommitGate.h>

class TcpConnection;

using HeldOutgoingMessage = HeldFor<TcpConnection, OutgoingMessagePtr>;
void releaseHeldOutgoingMessage(HeldOutgoingMessage& held, bool isCommitted);
using HeldOutgoingMessages = CommitHeld<HeldOutgoingMessage>;
