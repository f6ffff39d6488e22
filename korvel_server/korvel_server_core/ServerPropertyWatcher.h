#pragma once

// Signals every stored change of one server property type. Main thread only, like the engine;
// the subscription ends with the watcher.

#include <persistent_data_entities/ServerPropertyType.h>

#include <QObject>

class Engine;
class EngineEvent;

class ServerPropertyWatcher : public QObject
{
    Q_OBJECT

public:
    ServerPropertyWatcher(ServerPropertyType type, Engine* engine, QObject* parent);

Q_SIGNALS:
    void serverPropertyChanged();

private:
    void onEngineEvent(const EngineEvent& event);

    ServerPropertyType m_type;
};
