#pragma once

// One simulated client: TLS, handshake, login, then what its scenario asks: count the room's
// text messages (and send some), answer nothing but ping now and then, or log out and in again.

#include "Net.h"

#include <QString>

#include <array>
#include <atomic>
#include <mutex>
#include <cstdint>
#include <set>
#include <vector>

namespace load
{
// Latencies in microseconds: 10 µs steps up to 10 ms, then 1 ms steps up to 100 s.
class Histogram
{
public:
    void add(int64_t micros);
    void merge(const Histogram& other);
    // The value under which `fraction` of the samples lie, in microseconds.
    int64_t quantile(double fraction) const;
    int64_t max() const { return m_max; }
    uint64_t count() const { return m_count; }

private:
    static constexpr int kFine = 1000;
    static constexpr int kCoarse = 100000;
    std::vector<uint64_t> m_buckets = std::vector<uint64_t>(kFine + kCoarse + 1, 0);
    int64_t m_max = 0;
    uint64_t m_count = 0;
};

// What the clients of one worker counted; counters are read by the main thread while they run.
struct WorkerFigures
{
    std::atomic<uint64_t> ready{0};       // logged in for the first time
    std::atomic<uint64_t> failed{0};      // connection closed or login refused before ready
    std::atomic<uint64_t> delivered{0};   // TextMessageCreatedEvent of load messages
    std::atomic<uint64_t> sent{0};        // CreateTextMessageRequest written
    std::atomic<uint64_t> created{0};     // CreateTextMessageResponse without error
    std::atomic<uint64_t> createErrors{0};
    std::atomic<uint64_t> logins{0};      // successful logins in the loop
    std::atomic<uint64_t> resumedLogins{0}; // of those, on a resumed TLS session
    std::atomic<uint64_t> pings{0};
    std::atomic<uint64_t> closedLater{0}; // connections lost after being ready
    // Touched by the worker's thread only; read after it stopped.
    Histogram latency;
    std::set<int64_t> messageIds;
    std::atomic<bool> keepIds{false};

    // The first error a client of this worker met; the main thread reads it while the worker runs.
    void noteError(const QString& why);
    QString firstError() const;

private:
    mutable std::mutex m_errorMutex;
    QString m_firstError;
};

struct Shared
{
    // Senders send while now is inside [sendFromNs, sendUntilNs).
    std::atomic<int64_t> sendFromNs{INT64_MAX};
    std::atomic<int64_t> sendUntilNs{0};
    std::atomic<bool> loginLoop{false};
    // The login loop ends each session by closing its connection instead of a LogoutRequest.
    bool reconnect = false;
    bool resume = false; // with reconnect: offer the last connection's TLS session
    sockaddr_in address{};
    qint64 roomId = 0;
    int64_t sendIntervalNs = 0;
    int64_t pingIntervalNs = 0;
};

class Client : public Conn
{
public:
    enum class Role { Member, Sender, Idle, LoginLoop };

    Client(Shared* shared, WorkerFigures* figures, Role role, int index, QString userName, QString password);

    bool isReady() const { return m_state == State::Ready || m_everReady; }
    uint64_t deliveredHere() const { return m_delivered; }

protected:
    void onReady() override;
    void onFrame(const char* data, int size) override;
    void onClosed() override;
    void onTick(int64_t now) override;

private:
    enum class State { Connecting, Handshaking, LoggingIn, Ready, LoggingOut };
    void becameReady();
    void logOut();
    void fail(const QString& why);

    Shared* m_shared;
    WorkerFigures* m_figures;
    Role m_role;
    int m_index;
    QString m_userName;
    QString m_password;
    State m_state = State::Connecting;
    bool m_everReady = false;
    bool m_reconnecting = false;
    int64_t m_nextSendNs = 0;
    int64_t m_nextPingNs = 0;
    int64_t m_sequence = 0;
    uint64_t m_delivered = 0;
};
}
