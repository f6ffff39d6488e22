/*
 * Orders login checks by keeping, for each pair of tier and resource, a ring of addresses and a
 * line of clients per address. Offers enter a line directly, from the timed set through wake, or
 * from the parked turns through release; take removes them one at a time. An address stands in a
 * ring at most once, which isInRing guards, and a held address may have a delayed line that is in
 * no ring. The owner has to call wake for timed offers to become takeable.
 */
#include "FairLoginQueue.h"

void FairLoginQueue::offer(Tier tier, Resource resource, const Turn& turn)
{
    enter(tier, resource, turn, false);
}

void FairLoginQueue::enter(Tier tier, Resource resource, const Turn& turn, bool isAhead)
{
    Rotation& turns = rotation(tier, resource);
    Line& line = turns.lines[turn.address];
    if (isAhead)
        line.clients.emplace_front(turn.client, turn.ticket);
    else
        line.clients.emplace_back(turn.client, turn.ticket);
    // A held address gets its delayed line but no place in the ring; release adds that place
    // later. The undelayed tier ignores holds.
    const bool isHeldHere = tier == Tier::Delayed && m_holds.contains(turn.address);
    if (!line.isInRing && !isHeldHere) {
        line.isInRing = true;
        turns.ring.push_back(turn.address);
    }
}

void FairLoginQueue::offerAt(qint64 atMs, Resource resource, const Turn& turn)
{
    m_timed.emplace(atMs, Waiting{resource, turn});
}

void FairLoginQueue::wake(qint64 nowMs)
{
    while (!m_timed.empty() && m_timed.begin()->first <= nowMs) {
        // Moved out first, because the erase destroys the stored element. Offers with equal times
        // leave in the order they were added.
        const Waiting timed = std::move(m_timed.begin()->second);
        m_timed.erase(m_timed.begin());
        offer(Tier::Delayed, timed.resource, timed.turn);
    }
}

std::optional<qint64> FairLoginQueue::nextWake() const
{
    if (m_timed.empty())
        return std::nullopt;
    return m_timed.begin()->first;
}

// Takes one client from the address at the front, then sends that address to the back. With a1, a2
// and a3 offered from A and then b1 from B, the order is a1, b1, a2, a3.
std::optional<FairLoginQueue::Turn> FairLoginQueue::take(Tier tier, Resource resource)
{
    Rotation& turns = rotation(tier, resource);
    while (!turns.ring.empty()) {
        const QString address = std::move(turns.ring.front());
        turns.ring.pop_front();
        const auto found = turns.lines.find(address);
        if (found == turns.lines.end())
            continue;
        Line& line = found.value();
        line.isInRing = false;
        if (line.clients.empty()) {
            turns.lines.erase(found);
            continue;
        }
        // Held: out of the ring, its line kept, until released.
        if (tier == Tier::Delayed && m_holds.contains(address))
            continue;
        Turn turn{address, line.clients.front().first, line.clients.front().second};
        line.clients.pop_front();
        if (line.clients.empty()) {
            turns.lines.erase(found);
        } else {
            line.isInRing = true;
            turns.ring.push_back(address);
        }
        return turn;
    }
    return std::nullopt;
}

bool FairLoginQueue::hasOffers(Tier tier, Resource resource) const
{
    // A held address stays in the delayed ring until take reaches it, so true does not promise
    // that take returns a turn.
    return !rotation(tier, resource).ring.empty();
}

void FairLoginQueue::hold(const QString& address)
{
    ++m_holds[address];
}

void FairLoginQueue::release(const QString& address)
{
    const auto found = m_holds.find(address);
    if (found == m_holds.end())
        return;
    // Holds remain, so one parked turn goes. With two holds and three parked turns, the first
    // release offers the oldest and the second the other two.
    if (--*found > 0) {
        unpark(address, false);
        return;
    }
    m_holds.erase(found);
    unpark(address, true);
    for (int resource = 0; resource < ResourceCount; ++resource) {
        Rotation& turns = rotation(Tier::Delayed, Resource(resource));
        const auto found = turns.lines.find(address);
        // An address held and released without a take in between is still in the ring; adding it
        // again would give it two turns a round.
        if (found != turns.lines.end() && !found->isInRing && !found->clients.empty()) {
            found->isInRing = true;
            turns.ring.push_back(address);
        }
    }
}

void FairLoginQueue::park(Resource resource, const Turn& turn)
{
    if (m_holds.contains(turn.address))
        m_parked[turn.address].push_back({resource, turn});
    else
        offer(Tier::Delayed, resource, turn);
}

void FairLoginQueue::unpark(const QString& address, bool isAll)
{
    const auto found = m_parked.find(address);
    if (found == m_parked.end())
        return;
    std::deque<Waiting>& parked = *found;
    // The + 1 is valid because an emptied deque is removed from m_parked, so one found here has at
    // least one turn.
    const auto end = isAll ? parked.end() : parked.begin() + 1;
    // Ahead of the line and in the order they were parked: the last goes in first.
    for (auto it = end; it != parked.begin();) {
        --it;
        // Ahead means the front of the address's own line; the address keeps its place in the
        // ring, or joins at the back.
        enter(Tier::Undelayed, it->resource, it->turn, true);
    }
    parked.erase(parked.begin(), end);
    if (parked.empty())
        m_parked.erase(found);
}
