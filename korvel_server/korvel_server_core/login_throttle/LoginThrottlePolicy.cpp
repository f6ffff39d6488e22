/*
 * Counts failed logins in three tables and derives from them whether and until when a login must
 * wait. recordFailure feeds all three tables, recordSuccess clears the pair's entry, and
 * isUndelayed and wait read them without changing anything. A pair known to KnownLoginPairs is
 * exempt from the address and account rules but not from its own. Reads and writes of one table
 * must use the same key form, and times must come from one clock.
 */
#include "LoginThrottlePolicy.h"

#include "KnownLoginPairs.h"

#include <QList>

#include <algorithm>

LoginThrottlePolicy::LoginThrottlePolicy(const Rules& rules, KnownLoginPairs* knownPairs)
    : m_rules(rules), m_knownPairs(knownPairs)
{
}

QString LoginThrottlePolicy::pairKey(const QString& account, const QString& address)
{
    // The separator keeps different splits of the same characters from sharing a count.
    return account + u'\n' + address;
}

bool LoginThrottlePolicy::isKnown(const QString& account, const QString& address) const
{
    return m_knownPairs && m_knownPairs->contains(account, address);
}

int LoginThrottlePolicy::countOf(const Table& table, const QString& key, qint64 nowMs) const
{
    const auto found = table.constFind(key);
    // An expired entry reads as zero although it is still in the table; record resets or removes
    // it later.
    return found == table.cend() || nowMs - found->lastMs > ForgetFailuresAfterMs ? 0 : found->count;
}

bool LoginThrottlePolicy::isUndelayed(const QString& account, const QString& address, const Pending& pending,
                                      qint64 nowMs) const
{
    // Pending checks count as failures: with 3 failures, 2 checks under way and a limit of 5, this
    // login is not undelayed. Otherwise many parallel checks could start before the first failure
    // is counted.
    if (countOf(m_pairs, pairKey(account, address), nowMs) + pending.pair >= m_rules.freeFailures)
        return false;
    if (isKnown(account, address))
        return true;
    return countOf(m_addresses, address, nowMs) + pending.address < m_rules.addressFreeFailures
           && countOf(m_accounts, account, nowMs) + pending.account < m_rules.accountFreeFailures;
}

// Returns 0 when the rule does not apply, else a time that may already have passed, which means
// the delay is over.
qint64 LoginThrottlePolicy::retryAt(const Table& table, const QString& key, int freeFailures, qint64 nowMs) const
{
    const int count = countOf(table, key, nowMs);
    if (count < freeFailures)
        return 0;
    // With the default rules the 5th failure gives 1 s, the 6th 2 s, the 9th 16 s, and the 10th 30
    // s instead of 32. The limit of 30 doublings keeps the shift from overflowing after many
    // failures.
    const int doublings = qMin(count - freeFailures, 30);
    return table.value(key).lastMs + qMin(m_rules.firstDelayMs << doublings, m_rules.maxDelayMs);
}

LoginThrottlePolicy::Wait LoginThrottlePolicy::wait(const QString& account, const QString& address, qint64 nowMs) const
{
    Wait wait{retryAt(m_pairs, pairKey(account, address), m_rules.freeFailures, nowMs), Rule::Pair};
    if (!isKnown(account, address)) {
        const qint64 byAddress = retryAt(m_addresses, address, m_rules.addressFreeFailures, nowMs);
        // The latest time wins, and on a tie the rule tested first stays. If the pair rule ends at
        // 11000 and the account rule at 14000, the result is 14000 with Rule::Account.
        if (byAddress > wait.untilMs)
            wait = {byAddress, Rule::Address};
        const qint64 byAccount = retryAt(m_accounts, account, m_rules.accountFreeFailures, nowMs);
        if (byAccount > wait.untilMs)
            wait = {byAccount, Rule::Account};
    }
    if (wait.untilMs == 0)
        wait.rule = Rule::None;
    return wait;
}

QList<LoginThrottlePolicy::Rule> LoginThrottlePolicy::recordFailure(const QString& account, const QString& address,
                                                                    qint64 nowMs)
{
    QList<Rule> applied;
    // All three tables are updated for a known pair too, since other addresses and accounts share
    // those counts.
    if (record(m_pairs, pairKey(account, address), m_rules.freeFailures, nowMs))
        applied << Rule::Pair;
    if (record(m_addresses, address, m_rules.addressFreeFailures, nowMs))
        applied << Rule::Address;
    if (record(m_accounts, account, m_rules.accountFreeFailures, nowMs))
        applied << Rule::Account;
    return applied;
}

void LoginThrottlePolicy::recordSuccess(const QString& account, const QString& address)
{
    m_pairs.remove(pairKey(account, address));
    if (m_knownPairs)
        m_knownPairs->remember(account, address);
}

bool LoginThrottlePolicy::record(Table& table, const QString& key, int freeFailures, qint64 nowMs)
{
    // Room is made before the entry is created, so the clean-up cannot remove the new entry or
    // invalidate the reference to it. A key already present adds nothing to the size.
    if (table.size() >= MaxCounts && !table.contains(key)) {
        table.removeIf([nowMs](Table::iterator item) { return nowMs - item.value().lastMs > ForgetFailuresAfterMs; });
        // Still full: the older half goes.
        if (table.size() >= MaxCounts) {
            QList<qint64> times;
            times.reserve(table.size());
            for (const Failures& failures : std::as_const(table))
                times.append(failures.lastMs);
            std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
            const qint64 median = times.at(times.size() / 2);
            // Entries equal to the median go as well, so more than half may be removed.
            table.removeIf([median](Table::iterator item) { return item.value().lastMs <= median; });
        }
    }
    Failures& failures = table[key];
    if (nowMs - failures.lastMs > ForgetFailuresAfterMs)
        failures.count = 0;
    ++failures.count;
    failures.lastMs = nowMs;
    // Equality reports the rule once, on the failure that reaches the limit; later failures
    // lengthen the delay without reporting it again.
    return failures.count == freeFailures;
}
