#pragma once

// Many TLS clients of the built server at once, on a few threads of their own: each connects from
// one of the given loopback addresses (in turn), logs in first when the plan names a user, then
// sends the plan's head and as many filler bytes as the server takes, no faster than its socket
// drains, and stays connected until stop(). Only a few handshakes are under way at a time, so the
// server's handshake threads keep up within its detection time. Each thread's event loop polls all
// of its sockets at every turn: many threads, each with a few hundred, cost far less than a few
// with thousands. The figures are atomics the test thread reads while the flood runs.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

class FrameFlood
{
public:
    struct Plan
    {
        quint16 port = 0;
        QSslCertificate certificate;
        int connections = 0;
        QList<QHostAddress> from;
        // Empty: the connections never log in.
        QString userName;
        QString password;
        QByteArray head;
        qint64 fillerBytes = 0;
        int threads = 16;
    };

    struct Figures
    {
        std::atomic<int> encrypted{0};
        std::atomic<int> loggedIn{0};
        // Sent all they were to send.
        std::atomic<int> sentWhole{0};
        // Closed, refused or failed before that.
        std::atomic<int> failed{0};
        std::atomic<qint64> bytesSent{0};
        std::atomic<bool> stop{false};
    };

    explicit FrameFlood(const Plan& plan);
    // Stops first.
    ~FrameFlood();
    Q_DISABLE_COPY_MOVE(FrameFlood)

    const Figures& figures() const { return *m_figures; }
    // Every connection has sent all or failed.
    bool isOver() const;
    // Closes every connection (its thread deletes its sockets) and waits for the threads.
    void stop();

private:
    Plan m_plan;
    std::shared_ptr<Figures> m_figures = std::make_shared<Figures>();
    std::vector<std::unique_ptr<QThread>> m_threads;
};
