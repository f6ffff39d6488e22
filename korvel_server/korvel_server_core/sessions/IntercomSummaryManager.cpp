/*
 * Computes a user's combined intercom summary from that user's sessions and sends it out when one
 * of them changes. A session's change arrives through the pool's signal, the merge is done afresh,
 * and the result goes to the connections found through mutual rooms. The end of a session takes
 * the same path, because its summary is emptied first and that change triggers the send.
 */
#include "IntercomSummaryManager.h"

#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <persistent_data_entities/FlatSet.h>

IntercomSummaryManager::IntercomSummaryManager(const FanOutServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    UserSessionPool* pool = m_services.sessions;
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed);
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this,
            &IntercomSummaryManager::onUserSessionUserIntercomSummaryChanged);
}

UserIntercomSummary IntercomSummaryManager::userIntercomSummary(qint64 userId) const
{
    FlatSet<qint64> receiveAudio;
    FlatSet<qint64> streamAudio;
    FlatSet<qint64> receiveCamera;
    FlatSet<qint64> streamCamera;
    // Inserting into a set drops rooms that several sessions share: one session receiving audio
    // from rooms 3 and 5 and another from 5 and 9 give 3, 5 and 9.
    const auto unite = [](FlatSet<qint64>& into, const IntercomPeers& peers) {
        for (qint64 roomId : peers.roomIds())
            into.insert(roomId);
    };
    for (UserSession* session : m_services.sessions->userSessionsByUserId(userId)) {
        // Null when the session has no summary stored; it then adds nothing to the union.
        const UserIntercomSummary* summary = session->storedUserIntercomSummary();
        if (!summary)
            continue;
        unite(receiveAudio, summary->peersToReceiveAudioFrom());
        unite(streamAudio, summary->peersToStreamAudioTo());
        unite(receiveCamera, summary->peersToReceiveCameraFrom());
        unite(streamCamera, summary->peersToStreamCameraTo());
    }
    return UserIntercomSummary(userId, IntercomPeers(receiveAudio.values()), IntercomPeers(streamAudio.values()),
                               IntercomPeers(receiveCamera.values()), IntercomPeers(streamCamera.values()));
}

// Going through the session's setter, instead of sending from here, lets other listeners of the
// pool's change signal, such as PresenceStatusManager, hear of the withdrawal too.
void IntercomSummaryManager::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    // Emits the change (relayed by the pool, handled below) only when the summary was not empty.
    session->setUserIntercomSummary(UserIntercomSummary(session->userId(), {}, {}, {}, {}));
}

void IntercomSummaryManager::onUserSessionUserIntercomSummaryChanged(UserSession* session)
{
    // The event carries the merge, not the changed session's own summary. If one session leaves
    // room 5 while another still uses it, the peers go on seeing room 5.
    const client_server_protocol::UserIntercomSummaryUpdatedEvent event(userIntercomSummary(session->userId()));
    TcpConnectionFinder(m_services).byMutualRoomsOfUser(session->userId()).sendToClients(event);
}

#include "moc_IntercomSummaryManager.cpp"
