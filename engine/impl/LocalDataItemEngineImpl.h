#pragma once

// The local data item engine over the storage; see LocalDataItemEngine.h. No state of its own.

#include <engine/EngineEvent.h>
#include <engine/LocalDataItemEngine.h>

class Engine;
class Storage;

namespace engine_impl
{
class LocalDataItemEngineImpl : public LocalDataItemEngine
{
    Q_OBJECT

public:
    LocalDataItemEngineImpl(Storage* storage, Engine* engine);

    void saveTextMessagesReadTimestamps(const QList<qint64>& textMessageIds, qint64 readUtcMillis) override;
    LocalDataItemList selectLocalDataItemsByDataType(const LocalDataItemDataType& dataType, int limit) override;
    void deleteLocalDataItem(qint64 localDataItemId) override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    Storage* m_storage;
    Engine* m_engine;
};
}
