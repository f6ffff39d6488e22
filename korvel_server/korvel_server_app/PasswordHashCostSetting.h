#pragma once

// Settings of the password checks read from the environment at start-up, meant for tests:
// - the Argon2id cost of newly stored passwords, lowered from its default only on request:
//   KORVEL_PASSWORD_HASH_COST = "memoryKiB,iterations,parallelism" (for example "8,1,1"), for tests
//   that create many accounts; one below Argon2's minimums is refused;
// - the throttle of failed logins: KORVEL_LOGIN_THROTTLE =
//   "freeFailures,firstDelayMs,maxDelayMs[,addressFreeFailures[,accountFreeFailures]]" (default
//   "5,1000,30000,20,5"; left out, addressFreeFailures is 4 x freeFailures and
//   accountFreeFailures is freeFailures), for tests that must not wait for the full delays.
// A value set is logged at warning level; a malformed one is refused with a warning and the
// default kept. Call once at start-up, on the main thread, before any password is hashed.

class PasswordHashCostSetting
{
public:
    PasswordHashCostSetting() = delete;

    static void applyFromEnvironment();
};
