#pragma once

// The IVs of a session's most recent authenticated datagrams. The sealed part carries no
// integrity check, so a captured datagram could be sent again (from any source) or have its
// cipher text bits flipped; both keep the IV. Refusing an IV seen within the window stops that
// for the last kCapacity datagrams at a fixed cost per session that sends datagrams: the window
// is allocated with the first IV, so the many sessions that never send one cost nothing.
// Relay thread only.

#include <QByteArray>
#include <QSet>

#include <array>
#include <memory>

namespace udp_datagram_processor_impl
{
class IvReplayWindow
{
public:
    static constexpr int kIvSize = 16;
    // About 20 s of audio at 50 frames per second.
    static constexpr int kCapacity = 1024;

    // True, and the IV remembered in place of the oldest, when `iv` (kIvSize bytes) is not among
    // the remembered ones; false for a repeat.
    bool insert(const char* iv);

private:
    struct Iv
    {
        quint64 high = 0;
        quint64 low = 0;
        bool operator==(const Iv& other) const = default;
    };
    friend size_t qHash(const Iv& iv, size_t seed) { return qHashMulti(seed, iv.high, iv.low); }

    std::unique_ptr<std::array<Iv, kCapacity>> m_ring;
    int m_next = 0;
    int m_size = 0;
    QSet<Iv> m_seen;
};
}
