/*
 * Detects repeated IVs with a ring that keeps arrival order and a set that answers lookups, both
 * holding the same values.
 */
#include "IvReplayWindow.h"

#include <cstring>

namespace udp_datagram_processor_impl
{
bool IvReplayWindow::insert(const char* iv)
{
    Iv value;
    std::memcpy(&value.high, iv, sizeof value.high);
    std::memcpy(&value.low, iv + sizeof value.high, sizeof value.low);
    if (!m_ring) {
        m_ring = std::make_unique<std::array<Iv, kCapacity>>();
        m_seen.reserve(kCapacity);
    }
    if (m_seen.contains(value))
        return false;
    // Once full, m_next is the oldest slot: the 1025th distinct IV evicts slot 0.
    if (m_size == kCapacity)
        m_seen.remove((*m_ring)[m_next]);
    else
        ++m_size;
    (*m_ring)[m_next] = value;
    m_seen.insert(value);
    m_next = (m_next + 1) % kCapacity;
    return true;
}
}
