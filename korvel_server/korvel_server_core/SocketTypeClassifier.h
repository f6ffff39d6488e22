#pragma once

// Decides from a client's first bytes whether it speaks HTTP: a case-sensitive HTTP method name
// at the start makes an HTTP client, anything else a binary one. Reads bytes from outside; looks
// at no more than MaxPeekSize of them. Any thread; no state.

#include <QByteArrayView>

class SocketTypeClassifier
{
public:
    enum class SocketType {
        Undecided, // the bytes are a proper prefix of a method name ("GE"): wait for more
        Http,
        Binary,
    };

    static constexpr int MaxPeekSize = 8;

    static SocketType classify(QByteArrayView firstBytes);
};
