/*
 * Carries quit signals from a signal handler to the Qt event loop through a process-wide socket
 * pair. The constructor opens the pair, attaches the notifier and only then installs the handlers;
 * onSignal writes one byte per signal, and onReadable turns each byte back into a quitRequested
 * emission. The destructor puts the old handlers back before it closes the pair. The write end is
 * global because a signal handler gets no object pointer.
 */
#include "QuitSignalNotifier.h"

#include <QDebug>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// [0] is read by the notifier, [1] written by the handler. -1 while no notifier exists.
std::atomic<int> g_writeFd{-1};
int g_readFd = -1;
// One slot per entry of quitSignals, by the same index; a longer list there needs a larger array
// here.
struct sigaction g_previousActions[3];

void onSignal(int signalNumber)
{
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full socket means quit requests are already waiting: dropping this one loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}
}

QuitSignalNotifier::QuitSignalNotifier(QObject* parent) : QObject(parent)
{
    if (g_writeFd.load() >= 0) {
        qCritical() << "Only one QuitSignalNotifier may exist at a time";
        return;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0) {
        qCritical() << "Cannot create the quit signal socket pair, errno:" << errno;
        return;
    }
    g_readFd = fds[0];
    g_writeFd.store(fds[1]);

    m_notifier = new QSocketNotifier(g_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignalNotifier::onReadable);

    // Installed last, so that the first signal already finds a write end.
    const QList<int> signals_ = quitSignals();
    for (int i = 0; i < signals_.size(); ++i) {
        struct sigaction action{};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted reads and writes elsewhere in the program resume instead of failing.
        action.sa_flags = SA_RESTART;
        ::sigaction(signals_[i], &action, &g_previousActions[i]);
    }
}

QuitSignalNotifier::~QuitSignalNotifier()
{
    // A refused instance owns none of the globals; they may belong to another notifier and must
    // stay as they are.
    if (!m_notifier)
        return;
    const QList<int> signals_ = quitSignals();
    for (int i = 0; i < signals_.size(); ++i)
        ::sigaction(signals_[i], &g_previousActions[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_writeFd.exchange(-1));
    ::close(g_readFd);
    g_readFd = -1;
}

QList<int> QuitSignalNotifier::quitSignals()
{
    return {SIGTERM, SIGINT, SIGHUP};
}

void QuitSignalNotifier::onReadable()
{
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(g_readFd, bytes, sizeof bytes);
        // The non-blocking socket returns -1 once it is drained, which ends the loop.
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            Q_EMIT quitRequested(int(bytes[i]));
    }
}

#include "moc_QuitSignalNotifier.cpp"
