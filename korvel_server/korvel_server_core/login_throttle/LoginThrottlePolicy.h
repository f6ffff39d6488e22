#pragma once

// How long a login must wait, and why. Failures are counted three ways: by account and address
// (an IPv6 address counts by its /64), by address, by account; a name that is no account counts
// as a wrong password of that name. The rules:
// - pair: after freeFailures wrong passwords of an account from an address, its next login from
//   there waits firstDelayMs, doubled with each further failure up to maxDelayMs, counted from
//   the last failure;
// - address: after addressFreeFailures from an address, its logins to accounts that never
//   logged in from it wait the same way;
// - account: after accountFreeFailures for an account from anywhere, its logins from addresses
//   it never logged in from wait the same way;
// - a success clears the count of its pair only and makes the pair known (KnownLoginPairs); the
//   account's and the address's counts go on and are forgotten an hour after their last failure.
// Main thread only.

#include <QHash>
#include <QString>

class KnownLoginPairs;

class LoginThrottlePolicy
{
public:
    struct Rules
    {
        int freeFailures = 5;
        qint64 firstDelayMs = 1000;
        qint64 maxDelayMs = 30000;
        int addressFreeFailures = 20;
        int accountFreeFailures = 5;
    };

    enum class Rule { None, Pair, Address, Account };

    struct Wait
    {
        // 0: no delay applies; else the time from which the login may be checked.
        qint64 untilMs = 0;
        Rule rule = Rule::None;
    };

    // Checks under way that have not ended: each may still be a failure.
    struct Pending
    {
        int pair = 0;
        int address = 0;
        int account = 0;
    };

    static constexpr qint64 ForgetFailuresAfterMs = 3600 * 1000;
    // Beyond this many counts in a table the oldest make room.
    static constexpr int MaxCounts = 100000;

    LoginThrottlePolicy(const Rules& rules, KnownLoginPairs* knownPairs);

    // What the tables of an account on an address are keyed by.
    static QString pairKey(const QString& account, const QString& address);

    const Rules& rules() const { return m_rules; }
    bool isKnown(const QString& account, const QString& address) const;
    // True when no rule would delay this login even if every pending check failed.
    bool isUndelayed(const QString& account, const QString& address, const Pending& pending, qint64 nowMs) const;
    Wait wait(const QString& account, const QString& address, qint64 nowMs) const;

    // The rules this failure has just made apply.
    QList<Rule> recordFailure(const QString& account, const QString& address, qint64 nowMs);
    void recordSuccess(const QString& account, const QString& address);

private:
    struct Failures
    {
        int count = 0;
        qint64 lastMs = 0;
    };
    using Table = QHash<QString, Failures>;

    int countOf(const Table& table, const QString& key, qint64 nowMs) const;
    qint64 retryAt(const Table& table, const QString& key, int freeFailures, qint64 nowMs) const;
    bool record(Table& table, const QString& key, int freeFailures, qint64 nowMs);

    Rules m_rules;
    KnownLoginPairs* m_knownPairs;
    Table m_pairs;
    Table m_addresses;
    Table m_accounts;
};
