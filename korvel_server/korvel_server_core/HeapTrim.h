#pragma once

// Gives the heap memory that connections freed back to the system: what a closed connection held,
// and what the handshake and login of a new one needed only for a while. glibc keeps freed blocks
// in its arenas (one per thread that allocated, and the socket workers and handshake threads
// allocate the connections' buffers); a burst of logins leaves them scattered between the blocks
// of the connections that stay, where no heap top can shrink (after 9,000 logins, a quarter of the
// server's resident memory). So blocks from MmapThreshold up are always mapped on their own and
// unmapped when freed, a heap top over TrimThreshold is given back when freed (malloc_trim does
// not shrink the tops of the threads' arenas), and malloc_trim(0) returns the free pages inside
// every arena. Both thresholds lie above the largest frame and the password hash's working memory
// (19 MiB a check): lower, every login mapped and faulted in its hash memory afresh, a sixth of
// the login rate.
//
// A trim runs on the global thread pool, never on the main thread, and at most once per
// CheckIntervalMs: once MinTurnoverForTrim connections have opened, logged in or closed (or let a
// large frame go) since the last one, or once that has stopped for a whole interval. While no
// connection comes, logs in or goes, nothing runs.
//
// Thread: noteTurnover from any thread, at any time; the object lives on the main thread. The
// count is process-wide and the newest object does the checks (tests make several servers).

#include <QObject>

class GreenTimer;

class HeapTrim : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 CheckIntervalMs = 2000;
    static constexpr qint64 MinTurnoverForTrim = 64;
    static constexpr qint64 MmapThreshold = 32 * 1024 * 1024;
    static constexpr qint64 TrimThreshold = 32 * 1024 * 1024;

    // The first sets the allocator's thresholds for the process.
    explicit HeapTrim(QObject* parent);
    ~HeapTrim() override;

    static void noteTurnover();

private:
    void check();

    GreenTimer* m_timer;
    // The turnover counted at the previous check, to see whether it has stopped.
    qint64 m_turnoverAtLastCheck = 0;
};
