#include "TcpSocketWorkerThread.h"

#include "SocketBufferSweep.h"
#include "SocketWorkerOutbox.h"
#include "TcpSocketWorker.h"

#include <qtaux_network/OpenSslThreadState.h>

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QRandomGenerator>

namespace tcp_connection_impl
{
namespace
{
// Never destroyed: the post routine that deletes the threads runs in the application's destructor,
// which may come after the function-local statics are gone (an application object that is itself
// a static, as in the benchmarks).
QList<TcpSocketWorkerThread*>& threads()
{
    static auto* list = new QList<TcpSocketWorkerThread*>;
    return *list;
}

void deleteThreads()
{
    qDeleteAll(threads());
    threads().clear();
}
}

TcpSocketWorkerThread::TcpSocketWorkerThread(int index)
    : m_outbox(new SocketWorkerOutbox(index)), m_bufferSweep(new SocketBufferSweep)
{
    m_outbox->moveToThread(this);
    m_bufferSweep->moveToThread(this);
    setObjectName(QStringLiteral("TcpSocketWorkerThread-%1").arg(quintptr(this), 0, 16));
    start(QThread::InheritPriority);
}

TcpSocketWorkerThread::~TcpSocketWorkerThread()
{
    quit();
    wait();
    delete m_outbox;
    delete m_bufferSweep;
}

void TcpSocketWorkerThread::run()
{
    MonitoredThread::run();
    // Workers whose connections went at shutdown were asked to close just before the quit; the
    // ones still waiting for their client are aborted as the thread finishes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    releaseOpenSslThreadState();
}

SocketWorkerOutbox* TcpSocketWorkerThread::place(TcpSocketWorker* worker)
{
    QList<TcpSocketWorkerThread*>& set = threads();
    if (set.isEmpty()) {
        const int count = qMax(1, QThread::idealThreadCount());
        for (int i = 0; i < count; ++i)
            set.append(new TcpSocketWorkerThread(i));
        qAddPostRoutine(deleteThreads);
    }
    TcpSocketWorkerThread* thread = set.at(int(QRandomGenerator::global()->bounded(quint32(set.size()))));
    worker->setBufferSweep(thread->m_bufferSweep);
    worker->moveToThread(thread);
    thread->m_outbox->put({SocketWorkerOutbox::Entry::Kind::Start, worker, {}});
    return thread->m_outbox;
}

int TcpSocketWorkerThread::threadCount()
{
    return int(threads().size());
}
}

#include "moc_TcpSocketWorkerThread.cpp"
