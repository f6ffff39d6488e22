#pragma once

// The binary messages handed out while the storage's turn is open (CommitGate): one list for all
// connections of a pool, in the order they were handed out. After the COMMIT each goes to its
// connection as it would have at once; after a failed COMMIT a successful answer goes out as the
// error answer to the same request and events are dropped, so no client hears of a write that is
// not stored. The same holds for what an event scope handed out before it was rolled back, with
// the event's fault text instead of the commit's.
//
// What depends on no write (refusals and other error answers, ServerErrorEvents, and the answers
// and events of calls, presence, typing and media frames, which store nothing) is never turned
// into an error or dropped: it goes at once, unless its connection still has held messages, in
// which case it waits behind them so that the connection's order holds.
//
// A held item without a message closes its connection once everything before it went out.
// Main thread only.

#include <tcp_connection/OutgoingMessage.h>

#include <storage/CommitGate.h>

class TcpConnection;

using HeldOutgoingMessage = HeldFor<TcpConnection, OutgoingMessagePtr>;
void releaseHeldOutgoingMessage(HeldOutgoingMessage& held, bool isCommitted);
bool rollBackHeldOutgoingMessage(HeldOutgoingMessage& held);
using HeldOutgoingMessages = CommitHeld<HeldOutgoingMessage>;

// Whether the message tells of nothing a write made.
bool isIndependentOfWrites(const client_server_protocol::NetworkMessage& message);
