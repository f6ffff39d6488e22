#pragma once

// Gives the heap memory that closed connections freed back to the system. glibc keeps freed
// blocks in its arenas (one per thread that allocated, and the socket workers and handshake
// threads allocate the connections' buffers), and it raises its threshold for serving large
// blocks by mmap after the first ones are freed, so a flood of large frames that ends leaves
// hundreds of MB resident though nothing uses them. So blocks from MmapThreshold up are always
// mapped on their own and unmapped when freed, a heap top over TrimThreshold is given back when
// freed (malloc_trim does not shrink the tops of the threads' arenas), and malloc_trim(0)
// returns the free pages inside every arena. Both thresholds lie above the largest frame and the
// password hash's working memory (19 MiB a check): lower, every login mapped and faulted in its
// hash memory afresh, a sixth of the login rate.
//
// A trim runs on the global thread pool, never on the main thread, and at most once per
// CheckIntervalMs: once MinClosedForTrim connections have closed since the last one, or once the
// closes have stopped for a whole interval. Without closes nothing runs.
//
// Thread: noteClosed from any thread, at any time; the object lives on the main thread. The
// count is process-wide and the newest object does the checks (tests make several servers).

#include <QObject>

class GreenTimer;

class HeapTrim : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 CheckIntervalMs = 2000;
    static constexpr qint64 MinClosedForTrim = 64;
    static constexpr qint64 MmapThreshold = 32 * 1024 * 1024;
    static constexpr qint64 TrimThreshold = 32 * 1024 * 1024;

    // The first sets the allocator's thresholds for the process.
    explicit HeapTrim(QObject* parent);
    ~HeapTrim() override;

    static void noteClosed();

private:
    void check();

    GreenTimer* m_timer;
    // The closes counted at the previous check, to see whether they have stopped.
    qint64 m_closedAtLastCheck = 0;
};
