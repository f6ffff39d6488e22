#pragma once

// The Argon2id cost of newly stored passwords, lowered from its default only on request: the
// environment variable KORVEL_PASSWORD_HASH_COST = "memoryKiB,iterations,parallelism" (for example
// "8,1,1"), meant for tests that create many accounts. A value set is logged at warning level; a
// malformed one, or one below Argon2's minimums, is refused with a warning and the default kept.
// Call once at start-up, on the main thread, before any password is hashed.

class PasswordHashCostSetting
{
public:
    PasswordHashCostSetting() = delete;

    static void applyFromEnvironment();
};
