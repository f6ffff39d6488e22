#pragma once

// Whose password check goes next. Clients (connections) are named by a key and belong to an
// address; each client offers at most one check at a time, in one of two tiers (undelayed
// logins ahead of delayed ones) and for one resource (a pool thread, a directory slot, nothing).
// Within a tier and resource, turns go round the addresses, and within an address round its
// clients, so a thousand connections from one address get one address's share. A check that
// must wait sits in a set ordered by time and joins the delayed tier when its time comes. An
// address can be held (counted: as often as released): its delayed checks are skipped until it
// is released. A turn parked at a held address waits out of turn for a release: each release
// offers the address's oldest parked turn again in the undelayed tier, ahead of the address's
// other offers, and the last release all of them; parked at an address not held, a turn joins
// the delayed tier. Every operation costs O(log n) at most, amortised. Each offer carries a ticket: an offer whose ticket the owner no longer holds is
// stale and skipped by the owner. Main thread only.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <deque>
#include <map>
#include <optional>

class FairLoginQueue
{
public:
    enum class Tier { Undelayed, Delayed };
    enum class Resource { None, Pool, Directory };
    static constexpr int TierCount = 2;
    static constexpr int ResourceCount = 3;

    struct Turn
    {
        QString address;
        QByteArray client;
        quint64 ticket = 0;
    };

    void offer(Tier tier, Resource resource, const Turn& turn);
    // Waits until `atMs`, then is offered in the delayed tier for `resource`.
    void offerAt(qint64 atMs, Resource resource, const Turn& turn);
    // Moves the offers whose time came into the delayed tier.
    void wake(qint64 nowMs);
    // The earliest time an offer waits for; nullopt when none waits.
    std::optional<qint64> nextWake() const;
    std::optional<Turn> take(Tier tier, Resource resource);
    bool hasOffers(Tier tier, Resource resource) const;

    void hold(const QString& address);
    void release(const QString& address);
    void park(Resource resource, const Turn& turn);
    bool isHeld(const QString& address) const { return m_holds.contains(address); }

    int timedCount() const { return int(m_timed.size()); }

private:
    struct Waiting
    {
        Resource resource;
        Turn turn;
    };
    struct Line
    {
        std::deque<std::pair<QByteArray, quint64>> clients;
        bool isInRing = false;
    };
    // Addresses in turn, each with its clients in turn.
    struct Rotation
    {
        std::deque<QString> ring;
        QHash<QString, Line> lines;
    };

    void enter(Tier tier, Resource resource, const Turn& turn, bool isAhead);
    void unpark(const QString& address, bool isAll);

    Rotation& rotation(Tier tier, Resource resource) { return m_rotations[int(tier) * ResourceCount + int(resource)]; }
    const Rotation& rotation(Tier tier, Resource resource) const
    {
        return m_rotations[int(tier) * ResourceCount + int(resource)];
    }

    std::array<Rotation, TierCount * ResourceCount> m_rotations;
    std::multimap<qint64, Waiting> m_timed;
    QHash<QString, int> m_holds;
    QHash<QString, std::deque<Waiting>> m_parked;
};
