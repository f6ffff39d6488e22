#pragma once

// What the five filler stages share: they run on the main thread from a repeating GreenTimer, in
// slices that end once a second has passed (an item begun is finished), so the server keeps
// serving while it fills. A stage logs its opening line and what it found when started, the
// progress text after each slice that used up its second, and "Done." when its work is finished;
// it then stops, emits done once and deletes itself later. Created without a parent.

#include <initial_data_filler/impl/PopulatorProgress.h>

#include <QElapsedTimer>
#include <QObject>

class Engine;
class GreenTimer;

namespace initial_data_filler_impl
{
class TestDataFillerContext;

class TestDataPopulator : public QObject
{
    Q_OBJECT

public:
    explicit TestDataPopulator(TestDataFillerContext* context);

    void startAndDeleteLaterWhenDone();

Q_SIGNALS:
    void done();

protected:
    enum class Item
    {
        Made,     // one more is made (or failed and counted)
        Finished, // nothing is left to make
        NotYet,   // what the next one needs is still being prepared: the slice ends early
    };

    virtual QString openingLine() const = 0;
    // Lists the work and sets the progress counter.
    virtual void prepare() = 0;
    virtual Item createNextItem() = 0;
    virtual qint64 timerIntervalMs() const { return 0; }
    // The public-room and text-message stages end without a last progress line.
    virtual bool logsProgressWhenDone() const { return true; }

    Engine* engine() const;

    TestDataFillerContext* m_context;
    PopulatorProgress m_progress;

private:
    void runSlice();
    void logProgress(const QString& text);

    GreenTimer* m_timer = nullptr;
    // A stage that waits for its preparation logs its progress once a second all the same.
    QElapsedTimer m_sinceProgressLine;
    qint32 m_createdAtProgressLine = 0;
};
}
