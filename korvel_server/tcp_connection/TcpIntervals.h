#pragma once

// Every interval of the client transport in one table: socket type detection, the binary
// channel's silence limit, its write retry, its idle buffer release and its ledger re-check. The
// server reads them through current(); tests may shorten them through setForTesting before the
// first socket is accepted (the values are read on the main and the worker threads without a
// lock, so they never change while sockets exist).

#include <QtGlobal>

struct TcpIntervals
{
    // A socket that gives no byte to classify within this time from its accept (a stalled TLS
    // handshake included) is closed.
    qint64 detectionGiveUpMs = 10000;
    // Classifies bytes that raised no readyRead for the receiver (buffered before it connected).
    qint64 detectionRecheckMs = 1000;
    // A binary client that sends no byte for this long is disconnected ("Ping timeout.").
    qint64 silenceLimitMs = 31500;
    // The next write attempt after the socket took only part of the output.
    qint64 flushRetryMs = 100;
    // A connection that has gone writes what it still holds and then closes; a client that has
    // not taken it by then is aborted.
    qint64 closeLingerMs = 10000;
    // A binary connection that has neither read nor written for this long (up to twice it) gives
    // back its empty socket buffers; a connection busier than that keeps them between messages.
    qint64 idleBufferReleaseMs = 100;
    // A binary connection that stopped reading because the client ledger found it over a bound
    // looks again after this long (a drain elsewhere is not announced).
    qint64 ledgerRecheckMs = 250;

    static const TcpIntervals& current();
    static void setForTesting(const TcpIntervals& intervals);
};
