#pragma once

// While one lives, what the connections hand to their socket workers is gathered per worker
// thread and handed over when the outermost one ends: a whole fan-out, or a whole turn's held
// output, reaches each thread as one queued call instead of one per connection and message.
// Per connection the order stays that of the calls; nothing is written before the batch ends,
// so a batch spans one piece of work, never a wait. Nests. Main thread only, like the
// connections.

#include <QtGlobal>

class TcpOutputBatch
{
public:
    TcpOutputBatch();
    ~TcpOutputBatch();
    Q_DISABLE_COPY_MOVE(TcpOutputBatch)
};
