#pragma once

// The stored form of a user's password, and the check of a presented password against it.
//
// Stored form: Argon2id in the PHC string form "$argon2id$v=19$m=...,t=...,p=...$<salt>$<hash>",
// with a fresh random 16-byte salt, computed over the 40 lower-case hex digits of the SHA-1 of the
// UTF-8 password. Hashing that hex text (not the password itself) lets a client that sends the
// SHA-1 hex instead of the password keep logging in, and lets older 40-hex stored values be
// upgraded without knowing the password's text.
//
// Threads: every function may be called from any thread; hashing and verifying are slow by design
// (tens of milliseconds at the default cost), so asynchronous callers run them off the main thread.
// The cost is one process-wide setting.

#include <QString>

class PasswordHash
{
public:
    struct Cost
    {
        quint32 memoryKiB = 19456;
        quint32 iterations = 2;
        quint32 parallelism = 1;
    };

    // The cost of newly made stored forms; the default above unless changed. Verification takes
    // its cost from the stored form itself, up to fixed ceilings (m=262144 KiB, t=10, p=8): a
    // stored form asking for more never matches, and logs a critical line.
    static Cost cost();
    // Tests lower it. Refuses, keeping the cost as it was and logging a critical line, values below
    // Argon2's minimums (8 KiB per lane, one pass, one lane) and above the ceilings of `verify`.
    static bool setCost(const Cost& cost);

    // The stored form of `password`; two calls give two different texts (fresh salt). Gives an
    // empty text, and logs, only when Argon2 itself fails (for example when memory runs out).
    static QString make(const QString& password);
    // The same stored form from the 40 lower-case hex digits of the password's SHA-1, for callers
    // that only ever see that (an account pushed by the control server). Empty, and logged, for
    // any other text.
    static QString makeFromSha1Hex(const QString& sha1Hex);

    // Whether `presented` (the password, or the 40 lower-case hex digits of its SHA-1) matches
    // `stored` (the Argon2id form, or a legacy 40-hex SHA-1). Anything else stored never matches.
    // All comparisons are constant time.
    static bool verify(const QString& presented, const QString& stored);

    // True for a stored value still in the legacy 40-hex form: after a successful `verify`, the
    // caller stores `make(password)` in its place.
    static bool needsUpgrade(const QString& stored);

    // The 40 lower-case hex digits of the SHA-1 of the UTF-8 text: the legacy stored form, and
    // what clients may send in place of a password.
    static QString sha1Hex(const QString& password);
};
