#pragma once

// What the session request handlers share: the time they stamp on changes, the one error form
// they answer data failures with, the refusal of a request that carries an enumeration number
// outside its table, and running slow work (password hashing) off the main thread. Main thread,
// like the handlers.

#include <client_server_protocol/src/NetworkMessageType.h>
#include <client_server_protocol/src/OutOfTableEnumeration.h>
#include <client_server_protocol/src/ResponseError.h>

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace network_message_processor_impl
{

inline qint64 currentUtcMillis()
{
    return QDateTime::currentMSecsSinceEpoch();
}

inline client_server_protocol::ResponseError commonError(const QString& text)
{
    return client_server_protocol::ResponseError(client_server_protocol::ResponseErrorCode::CommonError, text);
}

// The fallback the parse put in place of an unknown number must never be stored: such a request
// is answered with outOfTableEnumerationError and changes nothing.
inline bool hasOutOfTableEnumeration(const client_server_protocol::OutOfTableEnumerationMark& request)
{
    return request.hasOutOfTableEnumeration();
}

inline client_server_protocol::ResponseError outOfTableEnumerationError(client_server_protocol::NetworkMessageType type)
{
    return commonError(QStringLiteral("Unsupported enumeration value in ") + type.name());
}

// Runs `work` on the global thread pool and `done` with its result on the context's thread in a
// later turn of its event loop; nothing runs there once the context is gone. `work` touches only
// what it captured by value.
template <typename T>
void runOffMainThread(QObject* context, std::function<T()> work, std::function<void(const T&)> done)
{
    auto promise = std::make_shared<QPromise<T>>();
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        const QFuture<T> future = watcher->future();
        watcher->deleteLater();
        if (future.resultCount() > 0)
            done(future.result());
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

} // namespace network_message_processor_impl
