#pragma once

// Feeds the UDP relay from the main thread: every session's creation, key, intercom summary,
// voice echo switch and end from the session pool, and every membership of every room from the
// engine, read again whole on the turn after memberships changed (rooms and users made or deleted
// included) or users were imported (an import blocks the engine's events).
// A child of the server. Main thread only.

#include <QObject>

class EngineEvent;
class KorvelServer;
class UdpDatagramProcessor;
class UserSession;

class UdpDatagramProcessorHandler : public QObject
{
    Q_OBJECT

public:
    UdpDatagramProcessorHandler(UdpDatagramProcessor* processor, KorvelServer* server);

private Q_SLOTS:
    void sendAllUserToRoomRelations();
    void scheduleRead();
    void onEngineEvent(const EngineEvent& event);
    void onUserSessionCreated(UserSession* session);
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void onUserSessionUserIntercomSummaryChanged(UserSession* session);
    void onUserSessionClientSettingsChanged(UserSession* session);
    void onUserSessionUdpCryptKeyChanged(UserSession* session);

private:
    UdpDatagramProcessor* m_processor;
    KorvelServer* m_server;
    bool m_isReadScheduled = false;
};
