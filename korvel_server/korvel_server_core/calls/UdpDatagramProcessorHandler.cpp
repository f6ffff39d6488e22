#include "UdpDatagramProcessorHandler.h"

#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <udp_datagram_processor/UdpDatagramProcessor.h>

#include <engine/Engine.h>
#include <engine/EngineEvent.h>
#include <engine/UserToRoomRelationEngine.h>

#include <QMetaObject>

UdpDatagramProcessorHandler::UdpDatagramProcessorHandler(UdpDatagramProcessor* processor, UserSessionPool* sessions,
                                                         Engine* engine, QObject* parent)
    : QObject(parent), m_processor(processor), m_engine(engine)
{
    sendAllUserToRoomRelations();
    connect(sessions, &UserSessionPool::userSessionCreated, this, &UdpDatagramProcessorHandler::onUserSessionCreated);
    connect(sessions, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &UdpDatagramProcessorHandler::onUserSessionIsAboutToBeDestroyed);
    connect(sessions, &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionUserIntercomSummaryChanged);
    connect(sessions, &UserSessionPool::userSessionClientSettingsChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionClientSettingsChanged);
    connect(sessions, &UserSessionPool::userSessionUdpCryptKeyChanged, this,
            &UdpDatagramProcessorHandler::onUserSessionUdpCryptKeyChanged);
    connect(m_engine, &Engine::engineEvent, this, &UdpDatagramProcessorHandler::onEngineEvent);
}

// On the next turn, once for all the changes of this one: a read inside an engine event's
// dispatch would run while the change's own statements are still in progress, and an import or
// a filled database makes many changes in one turn.
void UdpDatagramProcessorHandler::scheduleRead()
{
    if (m_isReadScheduled)
        return;
    m_isReadScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_isReadScheduled = false;
            sendAllUserToRoomRelations();
        },
        Qt::QueuedConnection);
}

void UdpDatagramProcessorHandler::sendAllUserToRoomRelations()
{
    m_processor->setUserToRoomRelations(m_engine->userToRoomRelationEngine()->selectAllUserToRoomRelations());
}

void UdpDatagramProcessorHandler::onEngineEvent(const EngineEvent& event)
{
    switch (event.type().value()) {
    // A room is created with its members and deleted with them, and a deleted user leaves every
    // room, each announced by that one event alone: without these a new conversation stays
    // silent until some later membership change.
    case EngineEventType::UserDeletedEngineEvent:
    case EngineEventType::RoomCreatedEngineEvent:
    case EngineEventType::RoomDeletedEngineEvent:
    case EngineEventType::UserToRoomRelationCreatedEngineEvent:
    case EngineEventType::UserToRoomRelationUpdatedEngineEvent:
    case EngineEventType::UserToRoomRelationDeletedEngineEvent:
        scheduleRead();
        break;
    default:
        break;
    }
}

void UdpDatagramProcessorHandler::onUserSessionCreated(UserSession* session)
{
    m_processor->createUdpConnection(session->userId(), session->userSessionId(), session->userSessionIdHash());
}

void UdpDatagramProcessorHandler::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    m_processor->deleteUdpConnectionByUserSessionId(session->userSessionId());
}

void UdpDatagramProcessorHandler::onUserSessionUserIntercomSummaryChanged(UserSession* session)
{
    m_processor->setUserIntercomSummary(session->userSessionId(), session->userIntercomSummary());
}

void UdpDatagramProcessorHandler::onUserSessionClientSettingsChanged(UserSession* session)
{
    m_processor->setVoiceEchoEnabled(session->userSessionId(), session->userSessionSettings().isVoiceEchoEnabled());
}

void UdpDatagramProcessorHandler::onUserSessionUdpCryptKeyChanged(UserSession* session)
{
    m_processor->setUdpCryptKey(session->userSessionId(), session->udpCryptKey());
}

#include "moc_UdpDatagramProcessorHandler.cpp"
