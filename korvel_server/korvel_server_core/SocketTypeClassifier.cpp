/*
 * Compares the bytes with each method name in both directions, so a name cut short by a small read
 * gives Undecided instead of Binary.
 */
#include "SocketTypeClassifier.h"

#include <array>

namespace
{
constexpr std::array<QByteArrayView, 9> kHttpMethods = {
    "GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH",
};
}

SocketTypeClassifier::SocketType SocketTypeClassifier::classify(QByteArrayView firstBytes)
{
    firstBytes = firstBytes.first(qMin(firstBytes.size(), qsizetype(MaxPeekSize)));
    if (firstBytes.isEmpty())
        return SocketType::Undecided;
    bool isPrefixOfMethod = false;
    for (const QByteArrayView method : kHttpMethods) {
        if (firstBytes.startsWith(method))
            return SocketType::Http;
        // "P" begins POST, PUT and PATCH, so it stays Undecided; "PX" begins none.
        if (method.startsWith(firstBytes))
            isPrefixOfMethod = true;
    }
    return isPrefixOfMethod ? SocketType::Undecided : SocketType::Binary;
}
