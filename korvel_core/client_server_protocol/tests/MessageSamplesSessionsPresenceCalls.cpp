// Samples of the session, presence, media frame and call messages.
#include "MessageSamples.h"

#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace message_samples
{
namespace
{
SvcVideoFrame sampleFrame()
{
    return SvcVideoFrame(41, true,
                         {SvcVideoFrameLayer(QSize(320, 180), 1, longBytes('a')),
                          SvcVideoFrameLayer(QSize(640, 360), 2, longBytes('b'))},
                         QSize(1280, 720));
}

IntercomPeers peers(const QList<qint64>& roomIds)
{
    return IntercomPeers(roomIds);
}
}

void addSessionPresenceAndCallSamples(QList<Sample>& list)
{
    const QByteArray callId = longBytes('c');
    const QByteArray pushKey = longBytes('p', 32);
    const QString voipToken = longText("voip-token-9c1e");

    add(list, new SetUserSessionSettingsRequest(21, UserSessionSettings(true, false, true)));
    add(list, new SetUserSessionSettingsResponse(21, ResponseError(longText("Session not found"))));
    add(list, new ScreenSharingFinishedEvent(501, 7));
    add(list, new UserIntercomSummariesRequest(22));
    add(list, new PingScoresRequest(23));
    add(list, new PingTimesRequest(24, 10));
    add(list, new StartCallRequest(25, callId, 501, 8));
    add(list, new StartCallResponse(25, ResponseError(longText("No network connection to the callee"))));
    add(list, new SetIdleStateRequest(26, true));
    add(list, new SetIdleStateResponse(26));
    add(list, new SetPresenceStatusRequest(27, PresenceStatus::BusyMeeting));
    add(list, new SetPresenceStatusResponse(27));
    add(list, new UserSessionInfosRequest(28, 7)).nullText
        = "UserSessionInfosRequest[isNull()=true, requestId()=0, m_userId=0]";
    add(list,
        new UserSessionInfosResponse(
            28, ResponseError(), 7,
            {UserSessionInfo(hex("00112233445566778899aabbccddeeff"), 1765950000123, 2130706433, ClientType::Windows),
             UserSessionInfo(longBytes('h', 16), 1765950000456, 0, ClientType::iOS)}));
    add(list, new DeleteUserSessionRequest(29, longBytes('h', 16))).emptyListLog
        = QStringList{"\"Cannot read qint32 by index 0\""};
    add(list, new DeleteUserSessionResponse(29, ResponseError(ResponseErrorCode::ClientError, longText("Not yours"))));

    add(list, new PresenceStatusesRequest(30, FlatSet<qint64>{5, 3, 5, 9}));
    QMap<qint64, PresenceStatus> statuses;
    for (qint64 userId = 1; userId <= 40; ++userId)
        statuses.insert(userId, userId % 2 ? PresenceStatus::Available : PresenceStatus::Away);
    add(list, new PresenceStatusesResponse(30, statuses));
    add(list, new PresenceStatusChangedEvent(QMap<qint64, PresenceStatus>{{7, PresenceStatus::Sleeping}}));
    PingTimes pingTimes;
    pingTimes.insert(7, {12, 15, 11});
    pingTimes.insert(7, {80});
    pingTimes.insert(3, {});
    add(list, new PingTimesResponse(31, pingTimes)).readsToTheEnd = true;
    PingScoresResponse::PingScores scores;
    for (qint64 userId = 1; userId <= 30; ++userId)
        scores.insert(userId, PingScore(qint16(10 + userId), qint16(userId)));
    add(list, new PingScoresResponse(32, scores));
    add(list,
        new UserIntercomSummariesResponse(
            33,
            {UserIntercomSummary(7, peers({501, 502}), peers({501}), peers({}), peers({502})),
             UserIntercomSummary(8, peers({}), peers({503}), peers({501, 503}), peers({}))}))
        .readsToTheEnd
        = true;
    add(list,
        new SetUserIntercomSummaryRequest(34, FlatSet<qint64>{502, 501}, FlatSet<qint64>{501}, FlatSet<qint64>(),
                                          FlatSet<qint64>{503}));
    add(list, new SetUserIntercomSummaryResponse(34, ResponseError(longText("Not a member"))));
    add(list, new NudgeEvent(501, 7));

    add(list, new TransmitSvcVideoFrameRequest(35, sampleFrame()));
    add(list, new TransmitSvcVideoFrameResponse(35, 1765950000789));
    add(list, new SvcVideoFrameEvent(1001, 7, sampleFrame()));
    add(list, new SendScreenVideoFrameRequest(36, 501, longBytes('s', 4096)));
    add(list, new SendScreenVideoFrameResponse(36));
    add(list, new ScreenVideoFrameEvent(501, 7, longBytes('s', 4096)));
    add(list, new KeyFrameForScreenSharingRequiredRequest(37, 501, 7));
    add(list, new KeyFrameForScreenSharingRequiredResponse(37));
    add(list, new KeyFrameForScreenSharingRequiredEvent(501)).nullText
        = "KeyFrameForScreenSharingRequiredEvent[isNull()=true, m_roomId=-1]";
    add(list, new SetRemoteControlEnabledRequest(38, 501, FlatSet<qint64>{9, 8, 9})).nullText
        = "SetRemoteControlEnabledRequest[isNull()=true, requestId()=0, m_roomId=-1, m_enabledUserIds=[]]";
    add(list, new SetRemoteControlEnabledResponse(38, ResponseError(longText("Not sharing"))));
    {
        Sample& sample = add(list, new RemoteControlEnabledEvent(7, 501, FlatSet<qint64>{8, 9}));
        sample.emptyListLog = QStringList{"\"Cannot read qint64 by index 0\""};
        sample.nullText
            = "RemoteControlEnabledEvent[isNull()=true, m_allowerUserId=-1, m_roomId=-1, m_enabledUserIds=[]]";
    }
    add(list, new AcceptCallRequest(39, callId));
    add(list, new AcceptCallResponse(39, ResponseError(longText("The call has ended"))));
    add(list, new EndCallRequest(40, callId));
    add(list, new EndCallResponse(40));
    add(list, new SetVoIPDeviceTokenRequest(41, voipToken)).secrets = QStringList{voipToken.left(40)};
    add(list, new SetVoIPDeviceTokenResponse(41));
    add(list, new SetPushNotificationEncryptionKeyRequest(42, pushKey)).secrets
        = QStringList{QString::fromLatin1(pushKey.toHex())};
    add(list, new SetPushNotificationEncryptionKeyResponse(42));
}
}
