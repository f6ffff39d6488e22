// Samples of the connection, login and session messages.
#include "MessageSamples.h"

#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace message_samples
{
void addConnectionSamples(QList<Sample>& list)
{
    QList<qint16> allTypes;
    for (NetworkMessageType type : NetworkMessageType::allValues())
        allTypes.append(qint16(type.intValue()));
    const QByteArray udpKey = longBytes('k', 32);

    add(list, new HandshakeRequest(11, 21, HostPort(longText("chat.example.org"), 443), FlatSet<qint16>(allTypes)))
        .emptyListLog = QStringList{"\"Cannot read qint32 by index 0\""};
    add(list, new HandshakeResponse(11, ResponseError(), 21, 21, HostPort(), longBytes('s'), FlatSet<qint16>(allTypes)));
    add(list, new PingRequest(12, 1765950000123, 37));
    add(list, new PingResponse(12, 1765950000123, 1765950000456));
    add(list, new InitConnectionResponse(13, InitConnectionResponse::Status::StatusUserSessionNotFound));
    add(list, new LoginRequest(14, longText("ann.smith"), kPassword, ClientType::iOS, kDeviceToken, false)).secrets
        = QStringList{kPassword, kDeviceToken.left(40)};
    add(list, new LoginResponse(14, LoginResponseStatus::Success, kSessionId + longBytes('x'), 4242, true)).secrets
        = QStringList{QString::fromLatin1(kSessionId.toHex()), QString::fromLatin1(kSessionId.toHex().toUpper())};
    {
        Sample& sample = add(list, new DataSyncRequiredEvent(false));
        sample.emptyListLog = QStringList();
        sample.emptyListIsNull = false;
    }
    add(list, new ServerErrorEvent(longText("You need to login first to perform this action:")));
    add(list, new InitConnectionRequest(15, kSessionId + longBytes('y'))).secrets
        = QStringList{QString::fromLatin1(kSessionId.toHex())};
    add(list, new UdpCryptKeyChangedEvent(udpKey)).secrets = QStringList{QString::fromLatin1(udpKey.toHex())};
    {
        Sample& sample = add(list, new SimulateServerCrashRequest(16, 1));
        sample.emptyListLog = QStringList();
        sample.emptyListIsNull = false;
    }
    add(list, new SimulateServerCrashResponse(16, ResponseError(ResponseErrorCode::ServerError, longText("crash"))));
    add(list, new LogoutRequest(17));
    add(list, new LogoutResponse(17, ResponseError(longText("Session not found"))));
}
}
