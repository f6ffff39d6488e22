#include "TcpSocketWorkerThread.h"

#include "TcpSocketWorker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMetaObject>
#include <QRandomGenerator>

namespace tcp_connection_impl
{
namespace
{
QList<TcpSocketWorkerThread*>& threads()
{
    static QList<TcpSocketWorkerThread*> list;
    return list;
}

void deleteThreads()
{
    qDeleteAll(threads());
    threads().clear();
}
}

TcpSocketWorkerThread::TcpSocketWorkerThread()
{
    setObjectName(QStringLiteral("TcpSocketWorkerThread-%1").arg(quintptr(this), 0, 16));
    start(QThread::InheritPriority);
}

TcpSocketWorkerThread::~TcpSocketWorkerThread()
{
    quit();
    wait();
}

void TcpSocketWorkerThread::run()
{
    MonitoredThread::run();
    // Workers whose connections went at shutdown were asked to close just before the quit; the
    // ones still waiting for their client are aborted as the thread finishes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TcpSocketWorkerThread::place(TcpSocketWorker* worker)
{
    QList<TcpSocketWorkerThread*>& set = threads();
    if (set.isEmpty()) {
        const int count = qMax(1, QThread::idealThreadCount());
        for (int i = 0; i < count; ++i)
            set.append(new TcpSocketWorkerThread);
        qAddPostRoutine(deleteThreads);
    }
    TcpSocketWorkerThread* thread = set.at(int(QRandomGenerator::global()->bounded(quint32(set.size()))));
    worker->moveToThread(thread);
    QMetaObject::invokeMethod(worker, &TcpSocketWorker::init, Qt::QueuedConnection);
}

int TcpSocketWorkerThread::threadCount()
{
    return int(threads().size());
}
}
