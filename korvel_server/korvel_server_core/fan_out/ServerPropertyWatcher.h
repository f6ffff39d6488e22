#pragma once

// Turns the engine's change events into one argument-less signal for one server property type,
// for services that keep state derived from that option record (the certificate manager watches
// ServerSslOptions, the push token refresh PushNotificationOptions). It reports changes only,
// never the initial state: the receiver reads the record once itself at its start. It compares
// nothing: the server property sub-engine announces only a record that differs from the stored
// one, so storing an equal record gives no signal.
//
// Main thread only, like the engine; the signal comes synchronously inside the engine's event
// delivery, before the changing call returns. The watcher does not own the engine; its parent
// owns it, and the subscription ends with it.

#include <persistent_data_entities/ServerPropertyType.h>

#include <QObject>

class Engine;
class EngineEvent;

class ServerPropertyWatcher : public QObject
{
    Q_OBJECT

public:
    ServerPropertyWatcher(const ServerPropertyType& type, Engine* engine, QObject* parent);

Q_SIGNALS:
    void serverPropertyChanged();

public Q_SLOTS:
    // Signals a ServerPropertyChangedEngineEvent whose new property has the watched type.
    void onEngineEvent(const EngineEvent& event);

private:
    ServerPropertyType m_type;
};
