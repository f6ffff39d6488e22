#pragma once

// The fixed periods of a user session's life that are not client time-outs: how often its UDP
// key is replaced. The server reads them through current(); tests may shorten them through
// setForTesting before the first session is created (main thread only, no lock).

#include <QtGlobal>

struct UserSessionIntervals
{
    // A session's UDP crypt key is replaced this long after the previous one was made.
    qint64 udpCryptKeyRotationMs = 3600000;

    static const UserSessionIntervals& current();
    static void setForTesting(const UserSessionIntervals& intervals);
};
