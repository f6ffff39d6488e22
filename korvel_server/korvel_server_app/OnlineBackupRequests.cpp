/*
 * Turns each batch of pending SIGUSR1 signals into one copy of the database and leaves either the
 * copy or a reason for its failure on disk. The signal arrives through a descriptor watched by the
 * event loop, so the work runs as ordinary main-thread code and not in a signal handler. Control
 * passes from onReadable to startCopy, and from there through the copy's finished signal to
 * onCopyFinished. A set m_copy means that a copy is running. The signal must already be blocked
 * when the object is built, or it would take its default action.
 */
#include <korvel_server_app/OnlineBackupRequests.h>

#include <storage_impl/OnlineBackup.h>
#include <storage_impl/StorageImpl.h>

#include <qtaux_core/misc/PrivateFiles.h>

#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <csignal>

#include <sys/signalfd.h>
#include <unistd.h>

namespace
{
sigset_t requestSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    return set;
}

// Milliseconds on a steady clock, so a change of the system time does not distort the logged
// duration.
qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}

// Written whole under another name first: the script must never read half a reason.
void writeReason(const QString& path, const QString& error)
{
    const QString partPath = path + QStringLiteral(".part");
    QFile file(partPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFile::ReadOwner | QFile::WriteOwner))
        return;
    // The added line break makes even an empty reason one byte long, so a count of 0 or less means
    // a failed write.
    const bool isWritten = file.write(error.toUtf8() + '\n') > 0;
    file.close();
    // QFile::rename refuses to replace an existing file, so an earlier reason has to go first.
    QFile::remove(path);
    if (!isWritten || !QFile::rename(partPath, path))
        QFile::remove(partPath);
}
}

void OnlineBackupRequests::blockRequestSignal()
{
    const sigset_t set = requestSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

OnlineBackupRequests::OnlineBackupRequests(StorageImpl* storage, const QString& storageFolder, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_folder(storageFolder + QStringLiteral("/") + folderName())
    , m_startFailurePath(storageFolder + QStringLiteral("/") + startFailureFileName())
    , m_databaseFileName(QFileInfo(storage->databaseFilePathName()).fileName())
{
    const sigset_t set = requestSignalSet();
    // Non-blocking, so that the read loop in onReadable ends when no signal is left instead of
    // stalling the main thread; close-on-exec keeps the descriptor out of programs started from
    // here.
    m_signalFd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_signalFd < 0) {
        qCritical() << "Cannot read online backup requests, errno:" << errno;
        return;
    }
    m_notifier = new QSocketNotifier(m_signalFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &OnlineBackupRequests::onReadable);
}

OnlineBackupRequests::~OnlineBackupRequests()
{
    // The copy goes while the storage still exists, and the notifier before the descriptor it
    // watches is closed.
    m_copy.reset();
    delete m_notifier;
    if (m_signalFd >= 0)
        ::close(m_signalFd);
}

void OnlineBackupRequests::onReadable()
{
    signalfd_siginfo info;
    bool isRequested = false;
    // Drained to the end: several signals read in one turn start one copy, not one each.
    while (::read(m_signalFd, &info, sizeof info) == ssize_t(sizeof info))
        isRequested = true;
    if (isRequested)
        startCopy();
}

void OnlineBackupRequests::startCopy()
{
    if (m_copy) {
        qInfo().noquote() << "A new online backup request: the running copy is abandoned.";
        m_copy.reset();
    }
    // A reason left by an earlier request must not be taken for the result of this one.
    QFile::remove(m_startFailurePath);
    QDir folder(m_folder);
    if (folder.exists() && !folder.removeRecursively()) {
        reportStartFailure(QStringLiteral("cannot empty ") + m_folder);
        return;
    }
    // Cleared so that a failure which sets no errno is reported without a stale system text; the
    // value is saved below before the string building can change it.
    errno = 0;
    if (!PrivateFiles::createFolder(m_folder)) {
        const int error = errno;
        reportStartFailure(QStringLiteral("cannot create ") + m_folder +
                           (error != 0 ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)) : QString()));
        return;
    }
    const QString partPath = folder.filePath(m_databaseFileName + QStringLiteral(".part"));
    qInfo().noquote() << "Online backup of the database into" << partPath << "...";
    m_copyStartedMs = monotonicMs();
    m_copy = std::make_unique<OnlineBackup>(m_storage, partPath);
    // Connected before the start, so that a copy which finishes early is still heard.
    connect(m_copy.get(), &OnlineBackup::finished, this, &OnlineBackupRequests::onCopyFinished);
    m_copy->start();
}

void OnlineBackupRequests::onCopyFinished(const QString& error)
{
    // The path is read while m_copy still owns the object; after the release m_copy is null, so a
    // following request finds no running copy to abandon.
    const QString partPath = m_copy->destinationPath();
    // Deleted later: this runs inside its signal.
    m_copy.release()->deleteLater();
    if (!error.isEmpty()) {
        reportFailure(error);
        return;
    }
    const QString donePath = QDir(m_folder).filePath(m_databaseFileName);
    if (!QFile::rename(partPath, donePath)) {
        QFile::remove(partPath);
        reportFailure(QStringLiteral("Cannot rename the copy to ") + donePath);
        return;
    }
    qInfo().noquote() << QStringLiteral("Online backup of the database written to %1 (%2 bytes in %3 ms).")
                             .arg(donePath)
                             .arg(QFileInfo(donePath).size())
                             .arg(monotonicMs() - m_copyStartedMs);
}

void OnlineBackupRequests::reportFailure(const QString& error)
{
    qWarning().noquote() << "Online backup failed:" << error;
    writeReason(QDir(m_folder).filePath(failureFileName()), error);
}

void OnlineBackupRequests::reportStartFailure(const QString& error)
{
    qWarning().noquote() << "Online backup failed:" << error;
    writeReason(m_startFailurePath, error);
}
