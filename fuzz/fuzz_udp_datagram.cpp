// Outside bytes into the UDP relay's processDatagram. The first byte picks what the rest is:
//   0  the whole datagram (the outer list);
//   1  the inner list, sealed under the session's fixed test key and named by its hash, so the
//      inner list is read;
//   2  the message envelope inside a valid inner list, so the envelope reader and the relay's
//      recipient choice are reached.
// The relay's recipients are never heard from, so nothing is sent on the network.
#include <udp_datagram_processor/impl/UdpConnectionPool.h>
#include <udp_datagram_processor/impl/UdpDatagramDispatcher.h>
#include <udp_datagram_processor/impl/UdpDatagramProcessorImpl.h>

#include <client_server_protocol/src/UserSessionIdHash.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_network/AesCrypt.h>

#include <QCoreApplication>
#include <QNetworkDatagram>

using udp_datagram_processor_impl::UdpDatagramProcessorImpl;

namespace
{
const QByteArray kSessionId(32, '\x17');
const QByteArray kKey(32, '\x42');

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

UdpDatagramProcessorImpl* relay()
{
    static UdpDatagramProcessorImpl* impl = [] {
        auto* created = new UdpDatagramProcessorImpl;
        created->pool()->createUdpConnection(1, kSessionId, client_server_protocol::userSessionIdHash(kSessionId));
        const QByteArray listenerId(32, '\x18');
        created->pool()->createUdpConnection(2, listenerId, client_server_protocol::userSessionIdHash(listenerId));
        auto* sender = created->pool()->findUdpConnectionByUserSessionId(kSessionId);
        sender->setUdpCryptKey(kKey);
        sender->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({1}), IntercomPeers({1, 2}), {}, {}));
        created->pool()
            ->findUdpConnectionByUserSessionId(listenerId)
            ->setUserIntercomSummary(UserIntercomSummary(2, IntercomPeers({2}), {}, {}, {}));
        created->dispatcher()->setUserToRoomRelations(UserToRoomRelationSet(
            {UserToRoomRelation(1, 1, {}), UserToRoomRelation(2, 1, {}), UserToRoomRelation(2, 2, {})}));
        return created;
    }();
    return impl;
}

QByteArray sealed(const QByteArray& inner)
{
    static AesCrypt cipher;
    ArgList outer;
    outer.append(client_server_protocol::userSessionIdHash(kSessionId));
    outer.append(cipher.encrypt(inner, kKey));
    return outer.toByteArray();
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler(quiet);
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray payload;
    switch (data[0] % 3) {
    case 0:
        payload = rest;
        break;
    case 1:
        payload = sealed(rest);
        break;
    default: {
        ArgList inner;
        inner.append(kSessionId);
        inner.append(rest);
        payload = sealed(inner.toByteArray());
    }
    }
    QNetworkDatagram datagram(payload);
    datagram.setSender(QHostAddress(QHostAddress::LocalHost), 9);
    relay()->processDatagram(datagram);
    return 0;
}
