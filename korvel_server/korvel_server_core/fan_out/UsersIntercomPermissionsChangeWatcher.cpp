/*
 * Turns engine events about memberships and server properties into reductions of the intercom
 * summaries that sessions hold. onEngineEvent picks the sessions an event can affect, one user's
 * or the whole pool's, and restrict recomputes their summaries against the engine and stores those
 * that differ. Nothing is remembered between events, so the outcome rests on what the engine and
 * the sessions hold at that moment.
 */
#include "UsersIntercomPermissionsChangeWatcher.h"

#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <permission_watchers/restrictUserIntercomSummaryByPermissions.h>
#include <persistent_data_entities/RoomPermissions.h>

namespace
{
// True when at least one of the five switches differs; a server property change that leaves them
// alone touches no session.
bool intercomSwitchesDiffer(const RoomPermissions& a, const RoomPermissions& b)
{
    return a.canUseIntercom() != b.canUseIntercom() || a.canIntercomListen() != b.canIntercomListen()
           || a.canIntercomTalk() != b.canIntercomTalk() || a.canIntercomWatchVideo() != b.canIntercomWatchVideo()
           || a.canIntercomStreamVideo() != b.canIntercomStreamVideo();
}
}

UsersIntercomPermissionsChangeWatcher::UsersIntercomPermissionsChangeWatcher(Engine* engine, UserSessionPool* sessions,
                                                                             QObject* parent)
    : QObject(parent), m_engine(engine), m_sessions(sessions)
{
    // The direct connection runs the handler inside the emit, while the event reference is valid,
    // and the summaries are reduced before the emit returns.
    connect(m_engine, &Engine::engineEvent, this, &UsersIntercomPermissionsChangeWatcher::onEngineEvent,
            Qt::DirectConnection);
}

void UsersIntercomPermissionsChangeWatcher::onEngineEvent(const EngineEvent& event)
{
    // The type value is what makes the static_cast in a case valid, so a case must cast to the
    // class its label names.
    switch (event.type().value()) {
    case EngineEventType::UserToRoomRelationCreatedEngineEvent:
        restrict(m_sessions->userSessionsByUserId(static_cast<const UserToRoomRelationCreatedEngineEvent&>(event).userId()));
        break;
    case EngineEventType::UserToRoomRelationUpdatedEngineEvent:
        restrict(m_sessions->userSessionsByUserId(static_cast<const UserToRoomRelationUpdatedEngineEvent&>(event).userId()));
        break;
    // A removed member must not keep listening to, or be announced in, the room it left.
    case EngineEventType::UserToRoomRelationDeletedEngineEvent:
        restrict(m_sessions->userSessionsByUserId(static_cast<const UserToRoomRelationDeletedEngineEvent&>(event).userId()));
        break;
    case EngineEventType::ServerPropertyChangedEngineEvent: {
        const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
        const ServerProperty& now = changed.serverProperty();
        const ServerProperty& before = changed.oldServerProperty();
        // A difference in either room kind is enough: if talking is switched off for private rooms
        // alone, the first comparison is false, the second true, and all sessions are checked.
        if (intercomSwitchesDiffer(now.toBasicPublicRoomPermissions(), before.toBasicPublicRoomPermissions())
            || intercomSwitchesDiffer(now.toBasicPrivateRoomPermissions(), before.toBasicPrivateRoomPermissions()))
            restrict(m_sessions->allUserSessions());
        break;
    }
    default:
        break;
    }
}

void UsersIntercomPermissionsChangeWatcher::restrict(const QList<UserSession*>& sessions)
{
    for (UserSession* session : sessions) {
        // Held as a separate value, so it does not depend on the session's own summary, which the
        // setter replaces.
        const UserIntercomSummary restricted =
            restrictUserIntercomSummaryByPermissions(m_engine, session->userIntercomSummary());
        // Sessions already within the permissions are left alone; a summary of rooms 4 and 7 whose
        // user lost 7 is stored again with 4.
        if (restricted != session->userIntercomSummary())
            session->setUserIntercomSummary(restricted);
    }
}

#include "moc_UsersIntercomPermissionsChangeWatcher.cpp"
