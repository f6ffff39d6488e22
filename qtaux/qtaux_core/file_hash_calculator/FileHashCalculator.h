#pragma once

// Hashes a file, or the byte range [startPos, endPos) of it (endPos -1: to the end of the file),
// on the process-wide hashing worker thread, one 1 MiB chunk per turn, and notices when the file
// is changed or deleted under it. progress() comes at most every 500 ms plus once at the end;
// finished() says that error() and result() hold the outcome.
//
// Thread: created, started and read on one thread with an event loop, where the signals arrive.
// Destroying it while a run goes on interrupts that run; its signals then reach nobody.

#include <qtaux_core/file_hash_calculator/FileHashCalculatorError.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>

namespace qtaux_core_file_hash_calculator_impl
{
class FileHashCalculatorImpl;
}

class FileHashCalculator : public QObject
{
    Q_OBJECT

public:
    FileHashCalculator(QCryptographicHash::Algorithm algorithm, const QString& filePath, qint64 startPos,
                       qint64 endPos, QObject* parent = nullptr);
    ~FileHashCalculator() override;

    // Starts a run; refused (logged) while one goes on. A new run starts over from startPos.
    void start();
    // NoError before any run and while one goes on.
    const FileHashCalculatorError& error() const;
    // The raw hash after a run that ended with NoError; empty otherwise.
    const QByteArray& result() const;

Q_SIGNALS:
    void progress(qint64 bytesProcessed, qint64 bytesTotal);
    void finished();

private:
    qtaux_core_file_hash_calculator_impl::FileHashCalculatorImpl* m_impl;
};
