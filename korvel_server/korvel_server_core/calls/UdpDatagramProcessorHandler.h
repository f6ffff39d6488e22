#pragma once

// Feeds the UDP relay from the main thread: every session's creation, key, intercom summary,
// voice echo switch and end from the session pool, and every membership of every room from the
// engine, read again whole on the turn after memberships changed (rooms and users made or deleted
// included) or users were imported (an import blocks the engine's events: the server calls
// scheduleRead then).
// A child of the server. Main thread only.

#include <QObject>

class Engine;
class EngineEvent;
class UdpDatagramProcessor;
class UserSession;
class UserSessionPool;

class UdpDatagramProcessorHandler : public QObject
{
    Q_OBJECT

public:
    UdpDatagramProcessorHandler(UdpDatagramProcessor* processor, UserSessionPool* sessions, Engine* engine,
                                QObject* parent);

public Q_SLOTS:
    void scheduleRead();

private Q_SLOTS:
    void sendAllUserToRoomRelations();
    void onEngineEvent(const EngineEvent& event);
    void onUserSessionCreated(UserSession* session);
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void onUserSessionUserIntercomSummaryChanged(UserSession* session);
    void onUserSessionClientSettingsChanged(UserSession* session);
    void onUserSessionUdpCryptKeyChanged(UserSession* session);

private:
    UdpDatagramProcessor* m_processor;
    Engine* m_engine;
    bool m_isReadScheduled = false;
};
