#pragma once

// Random bytes for tokens, identifiers and temporary passwords, and random yes/no draws for test
// data. Safe to call from any thread at once.

#include <QByteArray>

class RandomUtil
{
public:
    RandomUtil() = delete;

    // n bytes from the operating system's cryptographically secure source; empty for n <= 0.
    static QByteArray randomBytes(int n);
    // True with the given probability, clamped to [0, 1]: never for p <= 0, always for p >= 1.
    // Not for secrets: drawn from a general-purpose generator.
    static bool randomChance(double probability);
};
