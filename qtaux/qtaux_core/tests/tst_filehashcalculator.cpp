/*
 * Runs FileHashCalculator on temporary files and compares its result, error, progress reports and
 * log lines with expected ones. start() hands the work to one shared worker thread, which hashes a
 * chunk of the file per turn, and the test's own event loop then receives the signals while
 * QTRY_COMPARE waits. Where the order of events matters, a test parks the worker in a Gate, queues
 * further work or changes the file, and then opens the gate. Since the tests share that worker,
 * its queue is drained before each of them.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <qtaux_core/file_hash_calculator/FileHashCalculator.h>
#include <qtaux_core/file_hash_calculator/impl/TaskManager.h>

#include <execution_monitor/MonitoredThread.h>

#include <QDateTime>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using qtaux_core_file_hash_calculator_impl::TaskManager;
using Error = FileHashCalculatorError;
using Progress = QList<std::pair<qint64, qint64>>;

// Lets the algorithm serve as a column type in the test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QCryptographicHash::Algorithm)

namespace
{
QByteArray contentOfSize(qint64 size)
{
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    // The content depends only on the size, so a test can build it again to compute the expected
    // hash. The i / 251 term keeps it from repeating every 256 bytes: byte 0 is 0, but byte 256 is
    // 1792 + 1 = 1793, cut to 1. The pattern repeats after 256 * 251 = 64256 bytes, which does not
    // divide the chunk size of 1048576, so swapped or repeated chunks change the hash.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // write() returns the number of bytes taken or -1, so a short write counts as a failure. The
    // file is closed on return, before a calculator opens it.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A calculator with everything it reported.
struct Run
{
    std::unique_ptr<FileHashCalculator> calculator;
    Progress progress;
    int finished = 0;

    Run(const QString& path, qint64 start = 0, qint64 end = -1,
        QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha1)
        : calculator(std::make_unique<FileHashCalculator>(algorithm, path, start, end))
    {
        // The lambdas keep a pointer to this Run, so it must stay at its address: do not move one.
        // With the calculator as context they run in its thread, and the connections end with it.
        QObject::connect(calculator.get(), &FileHashCalculator::progress, calculator.get(),
                         [this](qint64 done, qint64 total) { progress.append({done, total}); });
        QObject::connect(calculator.get(), &FileHashCalculator::finished, calculator.get(), [this] { ++finished; });
    }
};

// Holds the hashing worker inside one event of its queue, so that a test decides what happens
// between two chunks. Everything posted to the worker before the gate runs before it.
struct Gate
{
    // The worker releases this one when it arrives and then blocks on the other until the test
    // releases that.
    QSemaphore entered;
    QSemaphore open;
};
}

class tst_FileHashCalculator : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Lives on the worker thread and serves only as the address for calls that are to run there.
    QObject* m_onWorker = nullptr;

    std::shared_ptr<Gate> postGate()
    {
        // The test and the queued lambda share ownership, so the semaphores last until both are
        // done with them, even when a failed check ends the test early.
        auto gate = std::make_shared<Gate>();
        QMetaObject::invokeMethod(m_onWorker, [gate] {
            gate->entered.release();
            gate->open.acquire();
        }, Qt::QueuedConnection);
        return gate;
    }
    // Waits until the worker has handled everything posted so far.
    bool drainWorker()
    {
        auto gate = postGate();
        const bool reached = gate->entered.tryAcquire(1, 10000);
        // The gate is opened even after a timeout; otherwise the worker would block for good once
        // it got there.
        gate->open.release();
        return reached;
    }
    QString file(const QString& name, qint64 size)
    {
        const QString path = m_dir.filePath(name);
        return writeFile(path, contentOfSize(size)) ? path : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // It has no parent because an object with a parent cannot be moved to another thread.
        m_onWorker = new QObject;
        m_onWorker->moveToThread(TaskManager::instance()->workerThread());
    }
    void cleanupTestCase()
    {
        // The object belongs to the worker thread, so its deletion is left to that thread's event
        // loop.
        m_onWorker->deleteLater();
    }
    // QTest calls this before each test function and each data row, so work left by the previous
    // one cannot get in between the gates of the next.
    void init() { QVERIFY(drainWorker()); }

    void wholeFile_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QCryptographicHash::Algorithm>("algorithm");
        QTest::newRow("empty") << qint64(0) << QCryptographicHash::Sha1;
        QTest::newRow("one byte") << qint64(1) << QCryptographicHash::Sha1;
        QTest::newRow("exactly one chunk") << qint64(1048576) << QCryptographicHash::Sha1;
        // 3000000 = 2 * 1048576 + 902848, so two full chunks and a partial one.
        QTest::newRow("three chunks") << qint64(3000000) << QCryptographicHash::Sha1;
        QTest::newRow("sha-256") << qint64(2100000) << QCryptographicHash::Sha256;
    }
    void wholeFile()
    {
        QFETCH(qint64, size);
        QFETCH(QCryptographicHash::Algorithm, algorithm);
        Run run(file("whole", size), 0, -1, algorithm);
        run.calculator->start();
        // start() returns before the hash is ready. This macro keeps processing events until the
        // signal has come or its timeout ends.
        QTRY_COMPARE(run.finished, 1);
        QCOMPARE(run.calculator->error(), Error::NoError);
        QCOMPARE(run.calculator->result(), QCryptographicHash::hash(contentOfSize(size), algorithm));
        QVERIFY(!run.progress.isEmpty());
        QCOMPARE(run.progress.last(), std::pair(size, size));
        // Even with nothing to hash there is one report, 0 of 0, so a listener still sees the end.
        if (size == 0)
            QCOMPARE(run.progress.size(), 1);
    }

    void ranges_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<Error>("error");
        QTest::addColumn<QString>("message");
        const QString none;
        // The start is included and the end is not: this row hashes 1500000 - 10 = 1499990 bytes.
        // An end of -1 means the end of the file, but a start of -1 is an error.
        QTest::newRow("inner range") << qint64(10) << qint64(1500000) << Error(Error::NoError) << none;
        QTest::newRow("to the end") << qint64(2000000) << qint64(-1) << Error(Error::NoError) << none;
        // Equal positions are valid: the result is the hash of no bytes, and the last progress
        // report is 5 of 2500000.
        QTest::newRow("empty range") << qint64(5) << qint64(5) << Error(Error::NoError) << none;
        QTest::newRow("start before the file") << qint64(-1) << qint64(-1) << Error(Error::RangeIsOutOfBoundsError)
                                               << "Invalid m_startPos= -1 ; m_fileSize= 2500000";
        QTest::newRow("start beyond the file") << qint64(2500001) << qint64(-1) << Error(Error::RangeIsOutOfBoundsError)
                                               << "Invalid m_startPos= 2500001 ; m_fileSize= 2500000";
        QTest::newRow("end below the start") << qint64(10) << qint64(9) << Error(Error::RangeIsOutOfBoundsError)
                                             << "Invalid m_endPos= 9 ; m_startPos= 10 , m_fileSize= 2500000";
        QTest::newRow("end beyond the file") << qint64(0) << qint64(2500001) << Error(Error::RangeIsOutOfBoundsError)
                                             << "Invalid m_endPos= 2500001 ; m_startPos= 0 , m_fileSize= 2500000";
    }
    void ranges()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(Error, error);
        QFETCH(QString, message);
        constexpr qint64 size = 2500000;
        if (!message.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, message.toUtf8().constData());
        Run run(file("range", size), start, end);
        run.calculator->start();
        QTRY_COMPARE(run.finished, 1);
        QCOMPARE(run.calculator->error(), error);
        // A bad range is refused before any hashing, so not even a first progress report may
        // appear.
        if (error != Error::NoError) {
            QVERIFY(run.calculator->result().isEmpty());
            QVERIFY(run.progress.isEmpty());
            return;
        }
        const qint64 effectiveEnd = end == -1 ? size : end;
        QCOMPARE(run.calculator->result(),
                 QCryptographicHash::hash(contentOfSize(size).mid(start, effectiveEnd - start), QCryptographicHash::Sha1));
        // The final report carries the absolute position and the file size.
        QCOMPARE(run.progress.last(), std::pair(effectiveEnd, size));
    }

    void missingFile()
    {
        Run run(m_dir.filePath("missing"));
        run.calculator->start();
        QTRY_COMPARE(run.finished, 1);
        QCOMPARE(run.calculator->error(), Error::NoSuchFileError);
        QVERIFY(run.calculator->result().isEmpty());
    }

    void changedBetweenChunks_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<Error>("error");
        QTest::newRow("appended") << "append" << Error(Error::FileModifiedDuringProcessingError);
        QTest::newRow("touched, same size") << "touch" << Error(Error::FileModifiedDuringProcessingError);
        QTest::newRow("deleted") << "delete" << Error(Error::FileDeletedDuringProcessingError);
    }
    void changedBetweenChunks()
    {
        QFETCH(QString, change);
        QFETCH(Error, error);
        const QString path = file("changing", 3000000);
        Run run(path);

        // The second gate is queued while the first still holds the worker, which fixes the order:
        // first gate, first chunk, second gate, next chunk. Once the second gate is entered,
        // exactly one of the three chunks has been hashed, and the file can be changed while the
        // worker stands still. Posting the second gate after opening the first would let more
        // chunks slip through.
        auto beforeStart = postGate();
        QVERIFY(beforeStart->entered.tryAcquire(1, 10000));
        run.calculator->start();
        auto afterFirstChunk = postGate();
        beforeStart->open.release();
        QVERIFY(afterFirstChunk->entered.tryAcquire(1, 10000));

        QFile target(path);
        if (change == "append") {
            QVERIFY(target.open(QIODevice::Append));
            QCOMPARE(target.write("more"), 4);
        } else if (change == "touch") {
            QVERIFY(target.open(QIODevice::ReadWrite));
            // Size and content stay the same, so only the modification time can give the change
            // away. A whole hour of difference shows up however coarse the file system's time
            // stamps are.
            QVERIFY(target.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        } else {
            QVERIFY(target.remove());
        }
        // Closing writes out buffered data, so the change is in the file before the worker goes
        // on.
        target.close();
        afterFirstChunk->open.release();

        QTRY_COMPARE(run.finished, 1);
        QCOMPARE(run.calculator->error(), error);
        QVERIFY(run.calculator->result().isEmpty());
    }

    // A file that reports more bytes than it gives: the hash must fail, not spin or come out wrong.
    void readEndsBeforeTheRange()
    {
        QString path;
        // On Linux, sysfs reports a full memory page as the size of such files, though reading
        // gives only a few bytes. The comparison below confirms this on the running system, and
        // the test is skipped where neither file qualifies.
        for (const char* candidate : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
            QFile file(candidate);
            if (file.open(QIODevice::ReadOnly) && QFileInfo(candidate).size() > file.readAll().size())
                path = candidate;
        }
        if (path.isEmpty())
            QSKIP("no file here whose size exceeds its content");
        Run run(path);
        run.calculator->start();
        QTRY_COMPARE(run.finished, 1);
        QCOMPARE(run.calculator->error(), Error::FileReadError);
        QVERIFY(run.calculator->result().isEmpty());
    }

    void tasksAreServedInTurn()
    {
        // Declared before the calculators so that it outlives the lambdas that append to it.
        QStringList order;
        Run large(file("large", 3000000));
        Run small(file("small", 10));
        connect(large.calculator.get(), &FileHashCalculator::finished, this, [&] { order.append("large"); });
        connect(small.calculator.get(), &FileHashCalculator::finished, this, [&] { order.append("small"); });
        // With the worker held, both starts are queued before either runs. Without the gate the
        // large file could be finished before the small one is even started.
        auto gate = postGate();
        QVERIFY(gate->entered.tryAcquire(1, 10000));
        large.calculator->start();
        small.calculator->start();
        gate->open.release();
        // One chunk of the large file, then the small one's only chunk.
        QTRY_COMPARE(order, (QStringList{"small", "large"}));
    }

    void destroyedWhileRunning()
    {
        auto run = std::make_unique<Run>(file("interrupted", 3000000));
        auto beforeStart = postGate();
        QVERIFY(beforeStart->entered.tryAcquire(1, 10000));
        run->calculator->start();
        auto afterFirstChunk = postGate();
        beforeStart->open.release();
        QVERIFY(afterFirstChunk->entered.tryAcquire(1, 10000));
        // The calculator goes away while its task still waits behind the gate with two chunks
        // left, so the task must cope without it.
        run.reset();
        // The worker's lines come at no fixed moment.
        LogCapture log;
        afterFirstChunk->open.release();
        // The task ends at its next turn without hashing on: deleted, and no hash logged.
        QTRY_COMPARE(log.texts(), QStringList{"Deleted"});
        // A further turn of the task would have been queued by now. Draining lets it run, so a
        // late second log line would show in the comparison that follows.
        QVERIFY(drainWorker());
        QCOMPARE(log.texts(), QStringList{"Deleted"});
    }

    void startWhileRunningAndAfterwards()
    {
        const QString path = m_dir.filePath("later");
        Run run(path);
        run.calculator->start();
        QTRY_COMPARE(run.finished, 1);
        QCOMPARE(run.calculator->error(), Error::NoSuchFileError);

        QVERIFY(writeFile(path, contentOfSize(2000000)));
        run.calculator->start();
        // No events are processed between start() and this line, so the old error must be cleared
        // by start() itself.
        QCOMPARE(run.calculator->error(), Error::NoError); // reset by the new run
        QTest::ignoreMessage(QtCriticalMsg, "Already started;");
        run.calculator->start();
        QTRY_COMPARE(run.finished, 2);
        // Makes sure the refused start left nothing behind: first the worker empties its queue,
        // then this thread receives any signal still on its way. A second task would have raised
        // the count to 3.
        QVERIFY(drainWorker());
        QCoreApplication::processEvents();
        QCOMPARE(run.finished, 2);
        QCOMPARE(run.calculator->error(), Error::NoError);
        QCOMPARE(run.calculator->result(), QCryptographicHash::hash(contentOfSize(2000000), QCryptographicHash::Sha1));
    }

    void oneMonitoredWorker()
    {
        QThread* worker = TaskManager::instance()->workerThread();
        QCOMPARE(TaskManager::instance()->workerThread(), worker);
        // The cast gives null unless the thread really is a MonitoredThread, so a plain QThread
        // fails here.
        QVERIFY(qobject_cast<MonitoredThread*>(worker));
        QCOMPARE(worker->objectName(), QString("qtaux_core_file_hash_calculator_impl::TaskManager::m_workerThread"));
        QVERIFY(worker->isRunning());
    }

    void errorValues()
    {
        const QStringList names{"NoError", "NoSuchFileError", "FileReadError", "FileModifiedDuringProcessingError",
                                "FileDeletedDuringProcessingError", "RangeIsOutOfBoundsError", "InterruptedError",
                                "UnspecifiedError"};
        // The position in the list is the expected number, so inserting or reordering error values
        // breaks this test. Numbers outside the range, such as 9 and -1 below, are logged and
        // become UnspecifiedError.
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(Error::fromInt(i).intValue(), i);
            QCOMPARE(Error::fromInt(i).name(), names[i]);
        }
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected intValue: 9");
        QCOMPARE(Error::fromInt(9), Error::UnspecifiedError);
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected intValue: -1");
        QCOMPARE(Error::fromInt(-1), Error::UnspecifiedError);
    }
};

KORVEL_TEST_CLASS(tst_FileHashCalculator)
#include "tst_filehashcalculator.moc"
