#include "StorageEventDelivery.h"

#include <network_message_processor/RequestHandler.h>

#include <storage/StorageException.h>
#include <storage_impl/StorageEventScope.h>

#include <QDebug>
#include <QPointer>

bool deliverInStorageEventScope(StorageImpl* storage, StorageCache* storageCache, QObject* receiver,
                                const std::function<bool()>& deliver)
{
    // A handler whose later step failed (a queued call, a timer) is still owed its answer.
    // Watched only for handlers: a guard per event would cost every receiver a weak reference.
    QPointer<RequestHandler> handler;
    if (auto* requestHandler = qobject_cast<RequestHandler*>(receiver))
        handler = requestHandler;
    try {
        // Before the storage exists, and after it is gone, the scope does nothing.
        StorageEventScope scope(storage, storageCache);
        return deliver();
    } catch (const StorageException& exception) {
        qCritical() << exception.toString();
        // After the scope's end: the answer is not rolled back with the event.
        if (handler)
            handler->answerFault();
        return false;
    }
}
