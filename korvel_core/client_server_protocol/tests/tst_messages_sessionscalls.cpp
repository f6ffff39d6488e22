// Where the session, presence, ping, intercom, media frame, call and remote control messages
// deviate from the catalogue's common rules: exact bytes and texts, the parsers' edge cases and log
// lines, the frames that never compress, and one frame buffer shared along the fan-out.
#include <test_support/TestMain.h>

#include "MessageSamples.h"

#include <test_support/LogCapture.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/impl/SvcVideoFrameSerializer.h>

#include <QTest>

#include <functional>
#include <memory>

using namespace client_server_protocol;
using namespace message_samples;
using client_server_protocol_impl::SvcVideoFrameSerializer;

namespace
{
QString callWrongArgs(const ArgList& args)
{
    return "Wrong args: \"" + args.toString() + "\"";
}

ArgList argListOf(const QByteArray& bytes)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args))
        qFatal("not an ArgList");
    return args;
}

QByteArray frameBytes(const ArgList& frameArgs)
{
    return frameArgs.toByteArray();
}

const QSize kSize(320, 180);
}

class tst_MessagesSessionsCalls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Parsed lists: null or not, the debug text of what was read, and the exact log lines.
    void parse_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("log");

        const auto row = [](const char* name, NetworkMessageType::Value type, const ArgList& args, bool isNull,
                            const QString& text, const QStringList& log) {
            QTest::newRow(name) << int(type) << args << isNull << text << log;
        };
        using T = NetworkMessageType;

        // Presence maps: 9-byte records, a short tail ignored, an unknown status, a repeated user.
        const ArgList exactMap = argsOf(hex("030000000000000002070000000000000003"));
        row("presence {3: Available, 7: Away}", T::PresenceStatusChangedEvent, exactMap, false,
            "PresenceStatusChangedEvent[m_presenceStatuses={3:Available, 7:Away}]", {});
        row("presence 20 bytes", T::PresenceStatusChangedEvent, argsOf(hex("0300000000000000020700000000000000030102")),
            false, "PresenceStatusChangedEvent[m_presenceStatuses={3:Available, 7:Away}]", {});
        row("presence status 4", T::PresenceStatusesResponse, argsOf(qint32(6), hex("090000000000000004")), false,
            "PresenceStatusesResponse[m_requestId=6, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=], "
            "m_presenceStatuses={9:Undefined}]",
            {"Unexpected intValue: 4"});
        row("presence repeated user", T::PresenceStatusChangedEvent,
            argsOf(hex("070000000000000002070000000000000006")), false,
            "PresenceStatusChangedEvent[m_presenceStatuses={7:Sleeping}]", {});
        row("presence empty", T::PresenceStatusChangedEvent, argsOf(QByteArray()), false,
            "PresenceStatusChangedEvent[m_presenceStatuses={}]", {});
        row("presence event Int64", T::PresenceStatusChangedEvent, argsOf(qint64(3)), true,
            "PresenceStatusChangedEvent[Null]", {callWrongArgs(argsOf(qint64(3)))});
        row("presence request id only", T::PresenceStatusesRequest, argsOf(qint32(4)), false,
            "PresenceStatusesRequest[requestId()=4, m_userIds={}]", {});
        row("presence request 5, 3, 5", T::PresenceStatusesRequest, argsOf(qint32(4), QList<qint64>{5, 3, 5}), false,
            "PresenceStatusesRequest[requestId()=4, m_userIds={3,5}]", {});

        // Ping scores: 12-byte records while 12 bytes remain.
        row("ping scores {5: (10, 2)}", T::PingScoresResponse, argsOf(qint32(2), hex("05000000000000000a000200")),
            false,
            "PingScoresResponse[m_requestId=2, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=], "
            "5=PingScore[m_latencyInMillis=10, m_jitterInMillis=2]]",
            {});
        row("ping scores 25 bytes", T::PingScoresResponse,
            argsOf(qint32(2),
                   hex("05000000000000000a000200"
                       "050000000000000014000300"
                       "ff")),
            false,
            "PingScoresResponse[m_requestId=2, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=], "
            "5=PingScore[m_latencyInMillis=10, m_jitterInMillis=2], 5=PingScore[m_latencyInMillis=20, "
            "m_jitterInMillis=3]]",
            {});
        row("ping scores no bytes", T::PingScoresResponse, argsOf(qint32(2)), true, QString(),
            {callWrongArgs(argsOf(qint32(2)))});

        // Ping times: pairs to the end, their read outcomes ignored.
        row("ping times id and Int64", T::PingTimesResponse, argsOf(qint32(3), qint64(7)), false,
            "PingTimesResponse[m_requestId=3, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=], "
            "m_pingTimes="
                + PingTimes(PingTimes::Map{{7, {}}}).toString() + "]",
            {});
        row("ping times String key", T::PingTimesResponse, argsOf(qint32(3), QString("x"), QList<qint16>{4, 5}), false,
            "PingTimesResponse[m_requestId=3, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=], "
            "m_pingTimes="
                + PingTimes(PingTimes::Map{{0, {4, 5}}}).toString() + "]",
            {});
        row("ping times String id", T::PingTimesResponse, argsOf(QString("x")), true, QString(),
            {callWrongArgs(argsOf(QString("x")))});

        // Intercom summaries: groups of five, the reader checked after the id and after each group.
        const ArgList onePlusFive = argsOf(qint32(8), qint64(7), QList<qint64>{502, 501, 502}, QList<qint64>{},
                                           QList<qint64>{501}, QList<qint64>{});
        row("intercom 1+5", T::UserIntercomSummariesResponse, onePlusFive, false,
            "UserIntercomSummariesResponse[m_requestId=8, m_error=ResponseError[m_errorCode.name()=NoError, "
            "m_errorText=], "
            "m_userIntercomSummaries={"
                + UserIntercomSummary(7, IntercomPeers({501, 502}), IntercomPeers(), IntercomPeers({501}),
                                      IntercomPeers())
                      .toString()
                + "}]",
            {});
        const ArgList onePlusFour = argsOf(qint32(8), qint64(7), QList<qint64>{}, QList<qint64>{}, QList<qint64>{});
        row("intercom 1+4", T::UserIntercomSummariesResponse, onePlusFour, true, QString(), {callWrongArgs(onePlusFour)});
        row("intercom empty list", T::UserIntercomSummariesResponse, ArgList(), true, QString(),
            {callWrongArgs(ArgList())});
        row("intercom Int64 id", T::UserIntercomSummariesResponse, argsOf(qint64(8)), true, QString(),
            {callWrongArgs(argsOf(qint64(8)))});
        row("intercom summary four lists", T::SetUserIntercomSummaryRequest, onePlusFour, true, QString(),
            {callWrongArgs(onePlusFour)});

        // SVC frames inside their messages.
        const QByteArray zeroLayers = frameBytes(argsOf(qint32(9), true, qint32(0), kSize));
        row("svc zero layers", T::TransmitSvcVideoFrameRequest, argsOf(qint32(1), zeroLayers), false,
            "TransmitSvcVideoFrameRequest[requestId()=1, m_svcVideoFrame=SvcVideoFrame[m_sequenceNumber=9, "
            "m_isKeyFrame=true, m_layers.size()=0, m_originalSize=QSize[320x180]]]",
            {});
        row("svc null frame", T::TransmitSvcVideoFrameRequest, argsOf(qint32(1), QByteArray()), false,
            "TransmitSvcVideoFrameRequest[requestId()=1, m_svcVideoFrame=SvcVideoFrame[m_sequenceNumber=0, "
            "m_isKeyFrame=false, m_layers.size()=0, m_originalSize=QSize[-1x-1]]]",
            {});
        const ArgList countTooHigh
            = argsOf(qint64(4), qint64(7),
                     frameBytes(argsOf(qint32(9), false, qint32(2), kSize, qint32(1), hex("abcd"), kSize)));
        row("svc count too high", T::SvcVideoFrameEvent, countTooHigh, true, QString(), {callWrongArgs(countTooHigh)});
        row("svc negative count", T::SvcVideoFrameEvent,
            argsOf(qint64(4), qint64(7), frameBytes(argsOf(qint32(9), false, qint32(-3), kSize))), false,
            "SvcVideoFrameEvent[m_svcVideoFrameEventId=4, m_senderUserId=7, m_svcVideoFrame=SvcVideoFrame["
            "m_sequenceNumber=9, m_isKeyFrame=false, m_layers.size()=0, m_originalSize=QSize[320x180]]]",
            {});
        const ArgList notAFrame = argsOf(qint32(1), hex("ff"));
        row("svc bytes no ArgList", T::TransmitSvcVideoFrameRequest, notAFrame, true, QString(),
            {callWrongArgs(notAFrame)});
        row("svc response id only", T::TransmitSvcVideoFrameResponse, argsOf(qint32(1)), true, QString(),
            {callWrongArgs(argsOf(qint32(1)))});

        // Screen frames and key frames: ids -1 by default, bytes by length.
        row("screen event", T::ScreenVideoFrameEvent, argsOf(qint64(501), qint64(7), QByteArray(65536, 'f')), false,
            "ScreenVideoFrameEvent[m_roomId=501, m_screenPublisherUserId=7, m_screenVideoFrameData.length()=65536]",
            {});
        row("screen request Int32 room", T::SendScreenVideoFrameRequest, argsOf(qint32(1), qint32(501), hex("00")),
            true, "SendScreenVideoFrameRequest[Null]", {callWrongArgs(argsOf(qint32(1), qint32(501), hex("00")))});
        row("key frame event wrong", T::KeyFrameForScreenSharingRequiredEvent, argsOf(qint32(501)), true,
            "KeyFrameForScreenSharingRequiredEvent[isNull()=true, m_roomId=-1]", {callWrongArgs(argsOf(qint32(501)))});
        row("key frame event", T::KeyFrameForScreenSharingRequiredEvent, argsOf(qint64(501)), false,
            "KeyFrameForScreenSharingRequiredEvent[isNull()=false, m_roomId=501]", {});

        // Remote control: a set, printed between "[" and "]"; the event logs the reader's text.
        row("remote control 5, 3, 5", T::SetRemoteControlEnabledRequest,
            argsOf(qint32(2), qint64(501), QList<qint64>{5, 3, 5}), false,
            "SetRemoteControlEnabledRequest[isNull()=false, requestId()=2, m_roomId=501, m_enabledUserIds=[3,5]]", {});
        row("remote control empty", T::SetRemoteControlEnabledRequest, argsOf(qint32(2), qint64(501), QList<qint64>{}),
            false, "SetRemoteControlEnabledRequest[isNull()=false, requestId()=2, m_roomId=501, m_enabledUserIds=[]]",
            {});
        row("remote control event String", T::RemoteControlEnabledEvent, argsOf(qint64(7), qint64(501), QString("3")),
            true, "RemoteControlEnabledEvent[isNull()=true, m_allowerUserId=-1, m_roomId=-1, m_enabledUserIds=[]]",
            {"\"Cannot read QList<qint64> by index 2\""});

        // Sessions.
        row("delete session one element", T::DeleteUserSessionRequest, argsOf(qint32(5)), true,
            "DeleteUserSessionRequest[Null]", {"\"Cannot read QByteArray by index 1\""});
        row("delete session", T::DeleteUserSessionRequest, argsOf(qint32(5), hex("00ff10")), false,
            "DeleteUserSessionRequest[requestId()=5, userSessionIdHash=00ff10]", {});
        row("session infos null", T::UserSessionInfosRequest, argsOf(qint32(5)), true,
            "UserSessionInfosRequest[isNull()=true, requestId()=0, m_userId=0]", {callWrongArgs(argsOf(qint32(5)))});
        const ArgList badInfos = argsOf(qint32(5), QByteArray(), qint64(7), argsOf(QString("x")).toByteArray());
        row("session infos unreadable", T::UserSessionInfosResponse, badInfos, true, QString(),
            {"\"Cannot read QByteArray by index 0\"", callWrongArgs(badInfos)});
        row("session infos empty", T::UserSessionInfosResponse,
            argsOf(qint32(5), QByteArray(), qint64(7), QByteArray()), false,
            "UserSessionInfosResponse[m_requestId=5, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=], "
            "m_userId=7, m_userSessionInfos.size()=0]",
            {});
        row("settings not an ArgList", T::SetUserSessionSettingsRequest, argsOf(qint32(5), hex("ff")), false,
            "SetUserSessionSettingsRequest[requestId()=5, m_userSessionSettings=" + UserSessionSettings().toString()
                + "]",
            {"Cannot create ArgList from QByteArray"});
        row("presence status 4", T::SetPresenceStatusRequest, argsOf(qint32(5), qint8(4)), false,
            "SetPresenceStatusRequest[requestId()=5, m_presenceStatus.name()=Undefined]", {"Unexpected intValue: 4"});
        row("presence status Int16", T::SetPresenceStatusRequest, argsOf(qint32(5), qint16(2)), true,
            "SetPresenceStatusRequest[Null]", {callWrongArgs(argsOf(qint32(5), qint16(2)))});
        row("idle Int8", T::SetIdleStateRequest, argsOf(qint32(5), qint8(1)), true, "SetIdleStateRequest[Null]",
            {callWrongArgs(argsOf(qint32(5), qint8(1)))});

        // Calls and push settings.
        row("start call", T::StartCallRequest, argsOf(qint32(5), hex("0a0bff"), qint64(501), qint64(8)), false,
            "StartCallRequest[requestId()=5, m_callId=0a0bff, m_roomId=501, m_calleeUserId=8]", {});
        row("start call Int32 room", T::StartCallRequest, argsOf(qint32(5), hex("0a"), qint32(501), qint64(8)), true,
            "StartCallRequest[Null]", {callWrongArgs(argsOf(qint32(5), hex("0a"), qint32(501), qint64(8)))});
        row("accept call", T::AcceptCallRequest, argsOf(qint32(5), hex("C0FFEE")), false,
            "AcceptCallRequest[requestId()=5, m_callId=c0ffee]", {});
        row("push key 5 bytes", T::SetPushNotificationEncryptionKeyRequest, argsOf(qint32(5), hex("0102030405")), false,
            "SetPushNotificationEncryptionKeyRequest[requestId()=5, m_encryptionKey.size()=5]", {});
        row("voip token", T::SetVoIPDeviceTokenRequest, argsOf(qint32(5), QString("abcdef")), false,
            "SetVoIPDeviceTokenRequest[requestId()=5, m_voIPDeviceToken.size()=6]", {});
        row("ping times request extra", T::PingTimesRequest, argsOf(qint32(5), qint32(10), QString("x")), false,
            "PingTimesRequest[requestId()=5, m_maxPingTimesCount=10]", {});
        row("nudge Int32 sender", T::NudgeEvent, argsOf(qint64(501), qint32(7)), true, "NudgeEvent[Null]",
            {callWrongArgs(argsOf(qint64(501), qint32(7)))});
    }

    void parse()
    {
        QFETCH(int, type);
        QFETCH(ArgList, args);
        QFETCH(bool, isNull);
        QFETCH(QString, text);
        QFETCH(QStringList, log);

        LogCapture capture;
        const std::unique_ptr<NetworkMessage> message = parseAs(NetworkMessageType::fromInt(type), args);
        QCOMPARE(message->isNull(), isNull);
        if (!text.isEmpty())
            QCOMPARE(message->toString(), text);
        QCOMPARE(capture.texts(), log);
        for (const LogCapture::Line& line : capture.lines())
            QCOMPARE(line.type, QtCriticalMsg);
        // What was read goes back out as read.
        if (!isNull)
            QCOMPARE(parseAs(message->type(), message->toArgs())->toArgs(), message->toArgs());
    }

    // Exact bytes of the packed records, both ways, and orders that survive a round trip.
    void recordBytes()
    {
        const QMap<qint64, PresenceStatus> statuses{{3, PresenceStatus::Available}, {7, PresenceStatus::Away}};
        QCOMPARE(PresenceStatusChangedEvent(statuses).toArgs(), argsOf(hex("030000000000000002070000000000000003")));
        QCOMPARE(PresenceStatusesResponse(6, statuses).toArgs(),
                 argsOf(qint32(6), hex("030000000000000002070000000000000003")));

        PingScoresResponse::PingScores scores;
        scores.insert(5, PingScore(10, 2));
        QCOMPARE(PingScoresResponse(2, scores).toArgs(), argsOf(qint32(2), hex("05000000000000000a000200")));

        // Two records of one user, kept in wire order through parse and write.
        const ArgList twoOfOne = argsOf(qint32(2),
                                        hex("05000000000000000a000200"
                                            "050000000000000014000300"));
        const PingScoresResponse parsedScores = PingScoresResponse::fromArgs(twoOfOne);
        QCOMPARE(parsedScores.pingScores().values(5), (QList<PingScore>{PingScore(10, 2), PingScore(20, 3)}));
        QCOMPARE(parsedScores.toArgs(), twoOfOne);
        QCOMPARE(PingScoresResponse::fromArgs(parsedScores.toArgs()).toArgs(), twoOfOne);

        const ArgList timesOfOne = argsOf(qint32(3), qint64(7), QList<qint16>{1, 2}, qint64(7), QList<qint16>{3});
        QCOMPARE(PingTimesResponse::fromArgs(timesOfOne).toArgs(), timesOfOne);

        // SVC frame bytes: four elements for no layers, empty bytes for the null frame.
        const SvcVideoFrame noLayers(9, true, {}, kSize);
        QCOMPARE(argListOf(SvcVideoFrameSerializer::toByteArray(noLayers)), argsOf(qint32(9), true, qint32(0), kSize));
        QCOMPARE(
            TransmitSvcVideoFrameRequest::fromArgs(TransmitSvcVideoFrameRequest(1, noLayers).toArgs()).svcVideoFrame(),
            noLayers);
        QCOMPARE(TransmitSvcVideoFrameRequest(1, SvcVideoFrame()).toArgs(), argsOf(qint32(1), QByteArray()));
        QVERIFY(TransmitSvcVideoFrameRequest::fromArgs(argsOf(qint32(1), QByteArray())).svcVideoFrame().isNull());

        QCOMPARE(
            SetRemoteControlEnabledRequest::fromArgs(argsOf(qint32(2), qint64(501), QList<qint64>{5, 3, 5})).toArgs(),
            argsOf(qint32(2), qint64(501), QList<qint64>{3, 5}));
        QCOMPARE(PresenceStatusChangedEvent().toString(), QString("PresenceStatusChangedEvent[Null]"));
    }

    // Null messages hold the Part's defaults, not zeros.
    void nullDefaults()
    {
        QCOMPARE(SendScreenVideoFrameRequest().roomId(), -1);
        QCOMPARE(ScreenVideoFrameEvent().roomId(), -1);
        QCOMPARE(ScreenVideoFrameEvent().screenPublisherUserId(), -1);
        QCOMPARE(KeyFrameForScreenSharingRequiredRequest().roomId(), -1);
        QCOMPARE(KeyFrameForScreenSharingRequiredRequest().screenPublisherUserId(), -1);
        QCOMPARE(KeyFrameForScreenSharingRequiredEvent().roomId(), -1);
        QCOMPARE(SetRemoteControlEnabledRequest().roomId(), -1);
        QCOMPARE(RemoteControlEnabledEvent().allowerUserId(), -1);
        QCOMPARE(RemoteControlEnabledEvent().roomId(), -1);
        QCOMPARE(RemoteUserInputEvent().roomId(), -1);
        QCOMPARE(RemoteUserInputEvent().masterUserId(), -1);
        QCOMPARE(RemoteUserInputEvent().slaveUserId(), -1);
        QCOMPARE(ScreenSharingFinishedEvent().roomId(), 0);
        QCOMPARE(SetPresenceStatusRequest().presenceStatus(), PresenceStatus::Undefined);
        QVERIFY(SetUserSessionSettingsRequest().userSessionSettings().isNull());
    }

    // A status outside the table keeps the fallback and the mark, so that request processing can
    // refuse it; a status in the table, and a list that is wrong, carry no mark.
    void presenceStatusOutOfTable_data()
    {
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("marked");
        QTest::newRow("4") << argsOf(qint32(5), qint8(4)) << true;
        QTest::newRow("-1") << argsOf(qint32(5), qint8(-1)) << true;
        QTest::newRow("Undefined") << argsOf(qint32(5), qint8(0)) << false;
        QTest::newRow("BusyMeeting") << argsOf(qint32(5), qint8(7)) << false;
        QTest::newRow("wrong list") << argsOf(qint32(5)) << false;
    }

    void presenceStatusOutOfTable()
    {
        QFETCH(ArgList, args);
        QFETCH(bool, marked);
        LogCapture capture;
        const SetPresenceStatusRequest request = SetPresenceStatusRequest::fromArgs(args);
        QCOMPARE(request.hasOutOfTableEnumeration(), marked);
        if (marked) {
            QVERIFY(!request.isNull());
            QCOMPARE(request.presenceStatus(), PresenceStatus::Undefined);
            // The mark stays in memory: what goes out is the fallback, and reads back clean.
            QVERIFY(!SetPresenceStatusRequest::fromArgs(request.toArgs()).hasOutOfTableEnumeration());
            QVERIFY(std::unique_ptr<NetworkMessage>(request.clone()));
        }
    }

    // The four frame messages go out uncompressed whatever their size; the other classes here
    // compress under the usual rule.
    void framesNeverCompress_data()
    {
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("compressed");
        const QByteArray data = longBytes('f', 65536);
        const SvcVideoFrame frame(1, true, {SvcVideoFrameLayer(kSize, 0, data)}, kSize);
        const auto row = [](const char* name, NetworkMessage* message, bool allowed, bool compressed) {
            QTest::newRow(name) << std::shared_ptr<NetworkMessage>(message) << allowed << compressed;
        };
        row("163", new TransmitSvcVideoFrameRequest(1, frame), false, false);
        row("165", new SvcVideoFrameEvent(2, 7, frame), false, false);
        row("245", new SendScreenVideoFrameRequest(3, 501, data), false, false);
        row("247", new ScreenVideoFrameEvent(501, 7, data), false, false);
        row("218 1 KiB call id", new AcceptCallRequest(4, longBytes('c', 1024)), true, true);
        row("270 small", new SetPresenceStatusRequest(5, PresenceStatus::Away), true, false);
    }

    void framesNeverCompress()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(bool, allowed);
        QFETCH(bool, compressed);
        QCOMPARE(message->type().isArgsCompressionAllowed(), allowed);
        const QByteArray envelope = message->toByteArray(true);
        QCOMPARE(envelope.startsWith(hex("007f")), compressed);
        const std::unique_ptr<NetworkMessage> read(NetworkMessage::createFromByteArray(envelope));
        QVERIFY(read);
        QCOMPARE(read->toArgs(), message->toArgs());
    }

    // One buffer per layer from the parsed request through the event and every copy of it.
    void frameBuffersAreShared()
    {
        const SvcVideoFrame sent(7, false,
                                 {SvcVideoFrameLayer(QSize(160, 90), 0, longBytes('a', 4096)),
                                  SvcVideoFrameLayer(QSize(320, 180), 1, longBytes('b', 8192)),
                                  SvcVideoFrameLayer(QSize(640, 360), 2, longBytes('c', 16384))},
                                 QSize(640, 360));
        const std::unique_ptr<NetworkMessage> parsed(
            NetworkMessage::createFromByteArray(TransmitSvcVideoFrameRequest(1, sent).toByteArray(false)));
        QVERIFY(parsed);
        const auto& request = dynamic_cast<const TransmitSvcVideoFrameRequest&>(*parsed);
        QCOMPARE(request.svcVideoFrame(), sent);

        const SvcVideoFrameEvent event(1, 7, request);
        // The bytes kept from the wire are the frame's byte form, whichever way the event is built.
        QCOMPARE(event.toArgs(), SvcVideoFrameEvent(1, 7, sent).toArgs());
        QCOMPARE(request.svcVideoFrameBytes(), SvcVideoFrameSerializer::toByteArray(sent));
        std::vector<std::unique_ptr<NetworkMessage>> clones;
        for (int i = 0; i < 100; ++i)
            clones.emplace_back(event.clone());
        const QList<SvcVideoFrameLayer>& layers = request.svcVideoFrame().layers();
        for (const std::unique_ptr<NetworkMessage>& clone : clones) {
            const auto& copy = dynamic_cast<const SvcVideoFrameEvent&>(*clone);
            QCOMPARE(copy.svcVideoFrame().layers().size(), 3);
            for (int k = 0; k < 3; ++k)
                QVERIFY(copy.svcVideoFrame().layers().at(k).data().isSharedWith(layers.at(k).data()));
        }

        const ScreenVideoFrameEvent screen(501, 7, longBytes('s', 65536));
        const std::unique_ptr<NetworkMessage> screenCopy(screen.clone());
        QVERIFY(dynamic_cast<const ScreenVideoFrameEvent&>(*screenCopy)
                    .screenVideoFrameData()
                    .isSharedWith(screen.screenVideoFrameData()));
    }
};

KORVEL_TEST_CLASS(tst_MessagesSessionsCalls)
#include "tst_messages_sessionscalls.moc"
