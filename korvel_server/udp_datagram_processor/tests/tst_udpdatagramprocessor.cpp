// The UDP relay on 127.0.0.1: the datagram format in both directions, the checks that decide
// whether a datagram moves a session's address, the recipient rules, the exclusive bind, and one
// client over Python's own AES-CTR; then inside a server fed by its sessions and the engine, and
// the server program ending when another program holds its UDP port.

#include "ServerFixture.h"
#include "TestServerCertificate.h"
#include "UdpTestClient.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>

#include <udp_datagram_processor/UdpDatagramProcessor.h>

#include <client_server_protocol/src/UserSessionIdHash.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>
#include <qtaux_core/prime/RandomUtil.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_network/AesCrypt.h>

#include <test_support/LogCapture.h>

#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using client_server_protocol::AudioFrameEvent;

namespace
{
// Binding to port 0 has the system choose a free port. The number is read while the probe is open;
// the probe closes on return, which leaves the port for the relay to bind.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::Any, 0, QAbstractSocket::DontShareAddress);
    return probe.localPort();
}

// The argument order is receive first, then stream, the same as in addSession.
UserIntercomSummary summary(qint64 userId, const QList<qint64>& receiveFrom, const QList<qint64>& streamTo)
{
    return UserIntercomSummary(userId, IntercomPeers(receiveFrom), IntercomPeers(streamTo), {}, {});
}

// Pairs are user first, room second: {2, 10} puts user 2 in room 10.
UserToRoomRelationSet memberships(const QList<std::pair<qint64, qint64>>& userAndRoom)
{
    QList<UserToRoomRelation> relations;
    for (const auto& [userId, roomId] : userAndRoom)
        relations.append(UserToRoomRelation(userId, roomId, {}));
    return UserToRoomRelationSet(relations);
}
}

// Each test gets its own relay on its own port from init. Sessions are added after the memberships
// are set, and a client must have sent one accepted datagram before it can hear anything, since
// the relay learns addresses from traffic. A test that expects silence first waits for a later
// frame, which shows that the relay has passed the point in question.
class tst_UdpDatagramProcessor : public QObject
{
    Q_OBJECT

private:
    // A session known to the relay, with its client.
    UdpTestClient* addSession(const QString& name, qint64 userId, const QList<qint64>& receiveFrom,
                              const QList<qint64>& streamTo, bool withKey = true)
    {
        // 32 bytes is the id length the relay insists on; a datagram with an inner id of another
        // length is dropped.
        auto client = std::make_unique<UdpTestClient>(userId, RandomUtil::randomBytes(32), m_port);
        // The pool is given the library's hash while the client sends the one it computes itself,
        // so a session is found only when both agree.
        m_processor->createUdpConnection(userId, client->userSessionId(),
                                         client_server_protocol::userSessionIdHash(client->userSessionId()));
        // Without this call the connection exists but can neither open nor seal.
        if (withKey)
            m_processor->setUdpCryptKey(client->userSessionId(), client->key());
        m_processor->setUserIntercomSummary(client->userSessionId(), summary(userId, receiveFrom, streamTo));
        // The calls above run on the relay's thread, and nothing orders them against datagrams
        // arriving at its socket. Without the wait a first datagram could meet a session that is
        // missing or has no key or rooms yet.
        m_processor->waitForPostedCalls();
        UdpTestClient* raw = client.get();
        // The map owns the client from here; the raw pointer is good until cleanup, or until a
        // session is added under the same name.
        m_clients[name] = std::move(client);
        return raw;
    }

    // A sender on room 999 heard by a listener there: once the listener has its frame, every
    // datagram sent to the relay before has been handled and its copies are in the sockets.
    void syncRelay()
    {
        // Relies on the relay handling datagrams one after another from a single socket. Needs
        // both sync clients set, users 998 and 997 in room 999, and the listener registered
        // beforehand; the sender needs no registration, as its own frame makes its address known.
        m_syncSender->send(m_syncSender->audioDatagram("sync"));
        QCOMPARE(m_syncListener->receive().serializedAudioFrame(), QByteArray("sync"));
    }

    // Replaced for each test; null in the tests that run a whole server or the server program
    // instead.
    std::unique_ptr<UdpDatagramProcessor> m_processor;
    quint16 m_port = 0;
    // By the name given to addSession, which the recipient test also uses to report who heard.
    std::map<QString, std::unique_ptr<UdpTestClient>> m_clients;
    // Both sync pointers are borrowed from m_clients.
    UdpTestClient* m_syncSender = nullptr;
    UdpTestClient* m_syncListener = nullptr;

private Q_SLOTS:
    void init()
    {
        // A new port for each test, so a datagram left over from an earlier one does not reach
        // this relay.
        m_port = freeUdpPort();
        m_processor = std::make_unique<UdpDatagramProcessor>(nullptr);
        m_processor->restartUdpListener(m_port);
        m_clients.clear();
    }

    void cleanup()
    {
        // The relay ends first, while the clients' sockets are still open to take what it may be
        // sending.
        m_processor.reset();
        m_clients.clear();
        // The clients they pointed to are gone.
        m_syncSender = m_syncListener = nullptr;
    }

    // First, so that its sessions are the first connections of the process.
    void audioChannelIdsFollowCreation()
    {
        // The expected ids below are absolute: a, b and c get 1, 2 and 3 from the process-wide
        // counter. A session created earlier in the process would shift them all.
        m_processor->setUserToRoomRelations(memberships({{1, 10}, {2, 10}, {3, 10}}));
        UdpTestClient* a = addSession("a", 1, {10}, {10});
        UdpTestClient* b = addSession("b", 2, {10}, {10});
        UdpTestClient* c = addSession("c", 3, {10}, {10});
        // All three register, since a recipient without a known address is passed over.
        a->send(a->registrationDatagram());
        b->send(b->registrationDatagram());
        c->send(c->registrationDatagram());

        // Goes to a and c but not back to b, whose echo is off: the next frame b reads is c's, on
        // channel 3.
        b->send(b->audioDatagram("from b"));
        QCOMPARE(a->receive().audioChannelId(), 2);
        QCOMPARE(c->receive().audioChannelId(), 2);
        c->send(c->audioDatagram("from c"));
        QCOMPARE(a->receive().audioChannelId(), 3);
        QCOMPARE(b->receive().audioChannelId(), 3);
        a->send(a->audioDatagram("from a"));
        // Kept whole, because the user and the frame bytes are checked along with the channel.
        const AudioFrameEvent heard = b->receive();
        QCOMPARE(heard.audioChannelId(), 1);
        QCOMPARE(heard.senderUserId(), 1);
        QCOMPARE(heard.serializedAudioFrame(), QByteArray("from a"));
        QCOMPARE(c->receive().audioChannelId(), 1);

        // The same session again is a new connection with a new channel.
        m_processor->deleteUdpConnectionByUserSessionId(b->userSessionId());
        // The new connection starts without key, rooms or address, so key and rooms are given
        // again. The address comes from b's own next frame.
        m_processor->createUdpConnection(2, b->userSessionId(), b->userSessionIdHash());
        m_processor->setUdpCryptKey(b->userSessionId(), b->key());
        m_processor->setUserIntercomSummary(b->userSessionId(), summary(2, {10}, {10}));
        m_processor->waitForPostedCalls();
        b->send(b->audioDatagram("from b again"));
        // Three connections were made before this one, so the counter gives 4; b's earlier 2 is
        // not handed out again.
        QCOMPARE(a->receive().audioChannelId(), 4);
    }

    void sessionIdHashIsTheSha1Prefix()
    {
        // A fixed digest prefix checks the library's function against a known value rather than
        // against a second computation.
        QCOMPARE(client_server_protocol::userSessionIdHash(QByteArray(32, '\0')).toHex(),
                 QByteArray("de8a847bff8c343d69b853a215e6ee77"));
        // A session whose id is all zero bytes is found by that hash.
        m_processor->setUserToRoomRelations(memberships({{1, 10}, {2, 10}}));
        // Made by hand, since addSession picks a random id.
        auto zero = std::make_unique<UdpTestClient>(1, QByteArray(32, '\0'), m_port);
        QCOMPARE(zero->userSessionIdHash().toHex(), QByteArray("de8a847bff8c343d69b853a215e6ee77"));
        // The pool gets the literal while the client sends its own computed hash; the frame
        // arrives only if they are equal.
        m_processor->createUdpConnection(1, zero->userSessionId(),
                                         QByteArray::fromHex("de8a847bff8c343d69b853a215e6ee77"));
        m_processor->setUdpCryptKey(zero->userSessionId(), zero->key());
        // Streams without receiving, so the listener is the only one with anything to read.
        m_processor->setUserIntercomSummary(zero->userSessionId(), summary(1, {}, {10}));
        UdpTestClient* listener = addSession("listener", 2, {10}, {});
        listener->send(listener->registrationDatagram());
        zero->send(zero->audioDatagram("zero"));
        QCOMPARE(listener->receive().serializedAudioFrame(), QByteArray("zero"));
    }

    // Session b is heard at its first socket; then a datagram under b's name comes from a second
    // socket. It moves b's address only when it opens to b's id under b's current key and repeats
    // no recent IV; an unreadable or non-audio message still moves it but relays nothing.
    void addressMovesOnlyForAuthenticDatagrams_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("moves");
        QTest::newRow("valid audio") << "valid audio" << true;
        // The address is recorded before the message type is looked at, so a type that is not
        // relayed still counts as being heard.
        QTest::newRow("valid non-audio message") << "ping" << true;
        // The same holds for an envelope that cannot be parsed: the session id inside has already
        // matched by then.
        QTest::newRow("unreadable message") << "unreadable message" << true;
        // Byte for byte the datagram already accepted, so its IV is in the session's window and it
        // is refused.
        QTest::newRow("replay of the first socket's datagram") << "replay" << false;
        QTest::newRow("bits flipped in a captured datagram") << "flipped" << false;
        QTest::newRow("sealed under another key") << "other key" << false;
        // Once the relay has the new key, the old one no longer opens to the session id.
        QTest::newRow("sealed under the key before rotation") << "old key" << false;
        QTest::newRow("inner id of another session") << "other id" << false;
        // Stopped by the length check, one byte short of 32.
        QTest::newRow("inner id cut to 31 bytes") << "short id" << false;
        // Shorter than the 16 byte IV, so it is dropped before anything is decrypted.
        QTest::newRow("sealed part of 10 bytes") << "short sealed" << false;
        // The boundary case: 16 bytes hold an IV and no cipher text, and the relay asks for at
        // least 17.
        QTest::newRow("sealed part of the IV alone") << "iv only" << false;
        QTest::newRow("sealed part missing") << "no sealed" << false;
        QTest::newRow("sealed part not a ByteArray") << "sealed not bytes" << false;
        // Stopped by its length before the pool is searched, so no unknown session is logged.
        QTest::newRow("hash of 15 bytes") << "short hash" << false;
        QTest::newRow("not an ArgList") << "garbage" << false;
    }

    void addressMovesOnlyForAuthenticDatagrams()
    {
        QFETCH(QString, kind);
        QFETCH(bool, moves);
        m_processor->setUserToRoomRelations(memberships({{1, 10}, {2, 10}}));
        UdpTestClient* a = addSession("a", 1, {10}, {10});
        UdpTestClient* b = addSession("b", 2, {10}, {10});
        a->send(a->registrationDatagram());
        // Kept as well as sent: the replay and flipped cases reuse these exact bytes, IV included.
        const QByteArray captured = b->audioDatagram("captured");
        b->send(captured);
        // Proves that the relay has handled b's first datagram. Its address is now the first
        // socket and its IV is remembered, which the cases below start from.
        QCOMPARE(a->receive().serializedAudioFrame(), QByteArray("captured"));

        // Taken before the rotation, for the case that seals under the replaced key.
        const QByteArray oldKey = b->key();
        if (kind == "old key") {
            b->setKey(AesCrypt::generateCryptKey());
            // Both ends change: setKey for what b seals and opens, this call for the relay. The
            // wait makes sure the old key is gone before the datagram under test is sent.
            m_processor->setUdpCryptKey(b->userSessionId(), b->key());
            m_processor->waitForPostedCalls();
        }
        QByteArray datagram;
        if (kind == "valid audio")
            datagram = b->audioDatagram("moved");
        else if (kind == "ping")
            datagram = b->registrationDatagram();
        else if (kind == "unreadable message")
            datagram = b->datagram(b->sealInner(b->userSessionId(), "\xa1\x00\x18", b->key()));
        else if (kind == "replay")
            datagram = captured;
        else if (kind == "flipped") {
            datagram = captured;
            // In CTR mode a flipped cipher bit flips the same plaintext bit. The last byte belongs
            // to the frame, so 'd' (0x64) becomes 'e' (0x65) while the inner session id still
            // matches; the repeated IV is what has this datagram refused.
            datagram[datagram.size() - 1] = char(datagram.back() ^ 0x01);
        } else if (kind == "other key")
            datagram = b->datagram(b->sealInner(b->userSessionId(), "x", AesCrypt::generateCryptKey()));
        else if (kind == "old key")
            datagram = b->datagram(b->sealInner(b->userSessionId(), "x", oldKey));
        else if (kind == "other id")
            datagram = b->datagram(b->sealInner(a->userSessionId(), "x", b->key()));
        else if (kind == "short id")
            datagram = b->datagram(b->sealInner(b->userSessionId().left(31), "x", b->key()));
        else if (kind == "short sealed")
            datagram = b->datagram(QByteArray(10, 'x'));
        else if (kind == "iv only")
            datagram = b->datagram(QByteArray(16, 'x'));
        else if (kind == "no sealed") {
            // The hash is valid, so the session is found and the missing second element is what
            // ends it.
            ArgList outer;
            outer.append(b->userSessionIdHash());
            datagram = outer.toByteArray();
        } else if (kind == "sealed not bytes") {
            ArgList outer;
            outer.append(b->userSessionIdHash());
            // A number where the sealed bytes belong: reading it as a ByteArray fails.
            outer.append(qint64(7));
            datagram = outer.toByteArray();
        } else if (kind == "short hash")
            datagram = b->datagram(b->sealInner(b->userSessionId(), "x", b->key()), b->userSessionIdHash().left(15));
        else if (kind == "garbage")
            datagram = "\x18\xff\xff\xff\xff";

        QUdpSocket second;
        // Same address as b's first socket but another port, so a move shows in the port alone.
        QVERIFY(second.bind(QHostAddress::LocalHost, 0));
        b->sendFrom(second, datagram);
        // Sent after the datagram under test, so the copy for b goes to whatever address b has by
        // then. The socket it reaches is the test's answer.
        a->send(a->audioDatagram("to b"));
        if (moves) {
            QVERIFY(second.waitForReadyRead(5000));
            QCOMPARE(UdpTestClient::openAudioFrame(second.receiveDatagram().data(), b->key(), b->userSessionId())
                         .serializedAudioFrame(),
                     QByteArray("to b"));
            // The old socket got nothing: the address was moved, not added.
            QVERIFY(!b->hasPending());
        } else {
            QCOMPARE(b->receive().serializedAudioFrame(), QByteArray("to b"));
            // b already has the frame, and a session has one address, so nothing more is on its
            // way to the second socket.
            QVERIFY(!second.hasPendingDatagrams());
        }
        // Only a fresh audio frame reaches a.
        const AudioFrameEvent atA = a->hasPending() ? a->receive() : AudioFrameEvent();
        // Anything b's datagram caused was sent to a before a's own frame was handled, so looking
        // without waiting is enough. An empty event stands for no frame.
        QCOMPARE(atA.serializedAudioFrame(), kind == "valid audio" ? QByteArray("moved") : QByteArray());
    }

    void sessionsWithoutKeyAreSkipped()
    {
        // Users are served in ascending order within a room, which puts keyless (user 2) ahead of
        // b (user 3).
        m_processor->setUserToRoomRelations(memberships({{1, 10}, {2, 10}, {3, 10}}));
        UdpTestClient* a = addSession("a", 1, {10}, {10});
        // Served before b, so its skip is logged once b has its frame.
        UdpTestClient* keyless = addSession("keyless", 2, {10}, {10}, false);
        UdpTestClient* b = addSession("b", 3, {10}, {});
        b->send(b->registrationDatagram());

        // Before its key arrives a session's datagrams are dropped: the cipher says why.
        LogCapture log;
        // Opening fails, so the frame is not relayed and keyless's address is not recorded either.
        keyless->send(keyless->audioDatagram("unheard"));
        a->send(a->registrationDatagram());
        a->send(a->audioDatagram("first"));
        // At this point keyless has no address and is passed over before sealing; the critical
        // message checked next comes from opening its datagram.
        QCOMPARE(b->receive().serializedAudioFrame(), QByteArray("first"));
        QVERIFY(log.texts(QtCriticalMsg).contains(QStringLiteral("Invalid crypt key size.")));
        // Nothing reached a: the unheard frame was dropped, and a's own frame is not echoed.
        QVERIFY(!a->hasPending());

        // A recipient heard once whose key is then gone is skipped, the others still served.
        m_processor->setUdpCryptKey(keyless->userSessionId(), keyless->key());
        m_processor->waitForPostedCalls();
        // With the key in place this registers keyless's address, which the next part needs: a
        // recipient without one is skipped before its key is used.
        keyless->send(keyless->registrationDatagram());
        a->send(a->audioDatagram("heard"));
        QCOMPARE(b->receive().serializedAudioFrame(), QByteArray("heard"));
        QCOMPARE(keyless->receive().serializedAudioFrame(), QByteArray("heard"));
        // An empty key leaves the recorded address alone, so the relay now gets as far as sealing
        // for keyless and fails there.
        m_processor->setUdpCryptKey(keyless->userSessionId(), QByteArray());
        m_processor->waitForPostedCalls();
        // Counted from here, because the dropped datagram above has logged the same text.
        const qsizetype before = log.texts(QtCriticalMsg).count(QStringLiteral("Invalid crypt key size."));
        a->send(a->audioDatagram("second"));
        QCOMPARE(b->receive().serializedAudioFrame(), QByteArray("second"));
        // Exactly one more: the single attempt to seal for keyless. The copy for b is sealed after
        // it and succeeds.
        QCOMPARE(log.texts(QtCriticalMsg).count(QStringLiteral("Invalid crypt key size.")), before + 1);
        QVERIFY(!keyless->hasPending());
    }

    void unknownHashIsLogged()
    {
        // Well formed and sealed, but for a session the pool has not been told of.
        UdpTestClient stranger(5, RandomUtil::randomBytes(32), m_port);
        LogCapture log;
        m_processor->setUserToRoomRelations(memberships({{998, 999}, {997, 999}}));
        m_syncSender = addSession("sync sender", 998, {}, {999});
        m_syncListener = addSession("sync listener", 997, {999}, {});
        m_syncListener->send(m_syncListener->registrationDatagram());
        stranger.send(stranger.audioDatagram("who"));
        // An unknown datagram gets no answer to wait for, so a later frame's arrival shows that it
        // has been handled.
        syncRelay();
        // One datagram gives one line; the sync traffic adds none.
        QCOMPARE(log.texts(QtCriticalMsg).count(QStringLiteral("UdpConnection not found by userSessionIdHash")), 1);
    }

    // Who hears sender a (user 1), with a2 a second session of user 1 and b a session of user 2.
    void recipients_data()
    {
        QTest::addColumn<QList<qint64>>("aStreamsTo");
        QTest::addColumn<bool>("aEcho");
        QTest::addColumn<QList<qint64>>("a2ReceivesFrom");
        QTest::addColumn<QList<qint64>>("bReceivesFrom");
        QTest::addColumn<QList<qint64>>("bRooms");
        QTest::addColumn<QStringList>("hearers");
        using L = QList<qint64>;
        // Echo is on and both others listen to room 10, yet without a stream room there are no
        // candidates to begin with.
        QTest::newRow("empty stream set") << L{} << true << L{10} << L{10} << L{10} << QStringList{};
        QTest::newRow("no echo") << L{10} << false << L{} << L{10} << L{10} << QStringList{"b"};
        // Echo alone would not do: a is also in room 10 and receives from it, as the test sets it
        // up with {10}.
        QTest::newRow("echo") << L{10} << true << L{} << L{10} << L{10} << QStringList{"a", "b"};
        // The echo setting concerns the sending session itself; a2 belongs to the same user but is
        // another connection.
        QTest::newRow("other session of the sender") << L{10} << false << L{10} << L{} << L{10} << QStringList{"a2"};
        // Membership and listening may meet in different rooms: b is a candidate through room 10,
        // and its receive set {20} shares 20 with the stream set {10, 20}.
        QTest::newRow("listening in another stream room")
            << L{20, 10} << false << L{} << L{20} << L{10} << QStringList{"b"};
        // b is a member of both rooms but listens only to 30, which a does not stream to.
        QTest::newRow("receive set meets no stream room")
            << L{10} << false << L{} << L{30} << L{10, 30} << QStringList{};
        // The reverse: b listens to the stream room but belongs only to room 30, so it does not
        // come up as a candidate.
        QTest::newRow("not a member of any stream room") << L{10} << false << L{} << L{10} << L{30} << QStringList{};
        // No membership names room 40, so the dispatcher finds no entry for it and goes on.
        QTest::newRow("unknown stream room") << L{40} << true << L{40} << L{40} << L{10} << QStringList{};
        // Rooms out of order and given twice must still leave b with a single copy.
        QTest::newRow("client order and repeats")
            << L{20, 10, 20} << false << L{} << L{10, 10} << L{10} << QStringList{"b"};
    }

    void recipients()
    {
        QFETCH(QList<qint64>, aStreamsTo);
        QFETCH(bool, aEcho);
        QFETCH(QList<qint64>, a2ReceivesFrom);
        QFETCH(QList<qint64>, bReceivesFrom);
        QFETCH(QList<qint64>, bRooms);
        QFETCH(QStringList, hearers);

        // User 1 is in both 10 and 20, so a and a2 come up twice whenever both rooms are streamed
        // to. Room 999 is kept for the sync pair, whose traffic therefore stays out of the counts.
        QList<std::pair<qint64, qint64>> relations{{1, 10}, {1, 20}, {998, 999}, {997, 999}};
        for (qint64 room : bRooms)
            relations.append({2, room});
        m_processor->setUserToRoomRelations(memberships(relations));
        UdpTestClient* a = addSession("a", 1, {10}, aStreamsTo);
        // Posted after a's own wait; the wait inside the next addSession covers it.
        m_processor->setVoiceEchoEnabled(a->userSessionId(), aEcho);
        UdpTestClient* a2 = addSession("a2", 1, a2ReceivesFrom, {});
        UdpTestClient* b = addSession("b", 2, bReceivesFrom, {});
        m_syncSender = addSession("sync sender", 998, {}, {999});
        m_syncListener = addSession("sync listener", 997, {999}, {});
        // a is left out on purpose: its address is recorded from its audio datagram before the
        // recipients are served, so even its echo has somewhere to go.
        for (UdpTestClient* client : {a2, b, m_syncListener})
            client->send(client->registrationDatagram());

        a->send(a->audioDatagram("voice"));
        // After this, a socket with nothing pending means that its client was not chosen.
        syncRelay();
        QStringList heard;
        // Asked in a fixed order, so the hearers in the data rows must be listed as a, a2, b.
        for (const QString& name : {QStringLiteral("a"), QStringLiteral("a2"), QStringLiteral("b")}) {
            UdpTestClient* client = m_clients[name].get();
            if (!client->hasPending())
                continue;
            QCOMPARE(client->receive().serializedAudioFrame(), QByteArray("voice"));
            heard.append(name);
            // One copy each, also when several rooms lead to the same session.
            QVERIFY(!client->hasPending());
        }
        QCOMPARE(heard, hearers);
    }

    // Bound to every address: a session heard over IPv6 is answered over IPv6, from the address
    // its datagrams went to, with an IPv4 sender's frames.
    void ipv6SessionsAreServed()
    {
        // A system without IPv6 loopback refuses this bind, and the test is then skipped.
        if (!QUdpSocket().bind(QHostAddress::LocalHostIPv6, 0))
            QSKIP("no IPv6 loopback here");
        m_processor->setUserToRoomRelations(memberships({{1, 10}, {2, 10}}));
        UdpTestClient* v4 = addSession("v4", 1, {10}, {10});
        // Made by hand, since addSession makes clients on the IPv4 loopback.
        auto v6 = std::make_unique<UdpTestClient>(2, RandomUtil::randomBytes(32), m_port,
                                                  QHostAddress(QHostAddress::LocalHostIPv6));
        m_processor->createUdpConnection(2, v6->userSessionId(), v6->userSessionIdHash());
        m_processor->setUdpCryptKey(v6->userSessionId(), v6->key());
        m_processor->setUserIntercomSummary(v6->userSessionId(), summary(2, {10}, {10}));
        m_processor->waitForPostedCalls();
        v4->send(v4->registrationDatagram());
        v6->send(v6->registrationDatagram());
        // The families differ, so the relay leaves the source address to the system. receive()
        // still demands ::1 and the relay's port, or it returns an empty event.
        v4->send(v4->audioDatagram("to six"));
        QCOMPARE(v6->receive().serializedAudioFrame(), QByteArray("to six"));
        // The opposite direction; the IPv4 client likewise checks that the reply comes from
        // 127.0.0.1.
        v6->send(v6->audioDatagram("to four"));
        QCOMPARE(v4->receive().serializedAudioFrame(), QByteArray("to four"));
    }

    // Not ShareAddress: a program that asks to share the port (SO_REUSEADDR) cannot bind it too.
    void portIsBoundExclusively()
    {
        // Makes sure the relay has bound the port; before that the binds below could succeed.
        m_processor->waitForPostedCalls();
        QUdpSocket intruder;
        QVERIFY(!intruder.bind(QHostAddress::Any, m_port, QAbstractSocket::ShareAddress));
        QUdpSocket intruderV4;
        // The relay's socket covers IPv4 and IPv6, so a socket for IPv4 alone must be refused too.
        QVERIFY(!intruderV4.bind(QHostAddress::AnyIPv4, m_port, QAbstractSocket::ShareAddress));
    }

    // Python's AES-CTR (python3-cryptography) as session b: it registers, opens a's frame and
    // sends its own, which a opens.
    void pythonClientSpeaksTheFormat()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        QProcess probe;
        // Importing the module ends with a non-zero exit code when it is not there.
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import cryptography")});
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            QSKIP("python3-cryptography is not installed");

        m_processor->setUserToRoomRelations(memberships({{1, 10}, {2, 10}}));
        UdpTestClient* a = addSession("a", 1, {10}, {10});
        // This client lends its key and session id to the script and sends nothing itself; Python
        // uses a socket of its own.
        UdpTestClient* b = addSession("b", 2, {10}, {10});
        a->send(a->registrationDatagram());
        m_processor->waitForPostedCalls();

        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("client.py"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The format written out independently of the C++ serializer. A ByteArray is tag 24
        // (0x18), a 4 byte little-endian length and the bytes, so the 16 byte hash takes 1 + 4 +
        // 16 = 21 bytes. Tags 8 and 6 are 8 and 4 byte integers. An envelope starts with a 2 byte
        // type and the fields follow. A failed assert ends the script with a non-zero exit code.
        file.write(R"(import hashlib, os, socket, struct, sys
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
port, key, sid = int(sys.argv[1]), bytes.fromhex(sys.argv[2]), bytes.fromhex(sys.argv[3])
def blob(b): return b'\x18' + struct.pack('<I', len(b)) + b
def seal(plain):
    iv = os.urandom(16)
    e = Cipher(algorithms.AES(key), modes.CTR(iv)).encryptor()
    return iv + e.update(plain) + e.finalize()
def unseal(data):
    d = Cipher(algorithms.AES(key), modes.CTR(data[:16])).decryptor()
    return d.update(data[16:]) + d.finalize()
def elements(data):
    out, i = [], 0
    while i < len(data):
        tag = data[i]
        if tag == 24:
            n = struct.unpack_from('<I', data, i + 1)[0]; out.append(data[i + 5:i + 5 + n]); i += 5 + n
        elif tag == 8:
            out.append(struct.unpack_from('<q', data, i + 1)[0]); i += 9
        elif tag == 6:
            out.append(struct.unpack_from('<i', data, i + 1)[0]); i += 5
        else:
            raise ValueError(tag)
    return out
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(10)
h = hashlib.sha1(sid).digest()[:16]
ping = struct.pack('<H', 3) + b'\x06\x01\x00\x00\x00' + b'\x08' + bytes(8) + b'\x04' + bytes(2)
s.sendto(blob(h) + blob(seal(blob(sid) + blob(ping))), ('127.0.0.1', port))
print('ready', flush=True)
data, source = s.recvfrom(65536)
rid, envelope = elements(unseal(data))
assert rid == sid and source == ('127.0.0.1', port)
assert struct.unpack_from('<H', envelope)[0] == 162
sender, channel, frame = elements(envelope[2:])
print(sender, channel, frame.decode(), flush=True)
command = struct.pack('<H', 161) + blob(b'from python')
s.sendto(blob(h) + blob(seal(blob(sid) + blob(command))), ('127.0.0.1', port))
)");
        file.close();

        QProcess client;
        client.start(python, {script, QString::number(m_port), QString::fromLatin1(b->key().toHex()),
                              QString::fromLatin1(b->userSessionId().toHex())});
        // Output can arrive in pieces, so the wait repeats until a whole line is there.
        while (!client.canReadLine())
            QVERIFY(client.waitForReadyRead(10000));
        QCOMPARE(client.readLine(), QByteArray("ready\n"));
        // The script prints ready after sending its registration, so the relay has that datagram
        // ahead of this frame and knows where to send the copy.
        a->send(a->audioDatagram("to python"));
        QVERIFY(client.waitForFinished(15000));
        // On failure the script's own traceback becomes the test's message.
        QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());
        const QByteArray line = client.readLine().trimmed();
        const QList<QByteArray> words = line.split(' ');
        // The line reads sender, channel, frame. The frame "to python" contains one space, which
        // makes four words.
        QVERIFY2(words.size() == 4, line.constData());
        QCOMPARE(words[0], QByteArray("1"));
        QCOMPARE(words[2] + ' ' + words[3], QByteArray("to python"));
        const AudioFrameEvent fromPython = a->receive();
        QCOMPARE(fromPython.senderUserId(), 2);
        QCOMPARE(fromPython.serializedAudioFrame(), QByteArray("from python"));
        // words[1] is a's channel as Python read it. a and b were created one after the other, so
        // b's channel is one higher, whatever the counter stood at.
        QCOMPARE(words[1].toInt() + 1, fromPython.audioChannelId());
    }

    // The relay inside a server: sessions and memberships reach it from the pool and the engine.
    // A user added to a room with the engine's events blocked (an import) is heard only once
    // usersImported has the memberships read again; a listener restart keeps the UDP port.
    void serverFeedsTheRelay()
    {
        // The server brings its own relay, so the one from init is not needed.
        m_processor.reset();
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        for (qint64 userId : {1, 2, 3})
            fixture.addUser(userId);
        // Made after the server: the room's creation alone gives the relay its members.
        fixture.addRoom(10, {1, 3});
        // The relay uses the same port number for UDP as the listener has for TCP.
        const quint16 port = fixture.server()->listenHostPort().port();
        auto clientOf = [&](qint64 userId, const QList<qint64>& receiveFrom, const QList<qint64>& streamTo) {
            UserSession* session = fixture.createSession(userId, ClientType::Windows);
            // QVERIFY returns without a value on failure, which this lambda, returning a client,
            // could not do; hence the inner one. The session's key is not there at once, so the
            // test waits for it.
            [&] { QVERIFY(QTest::qWaitFor([session] { return !session->udpCryptKey().isEmpty(); }, 30000)); }();
            session->setUserIntercomSummary(summary(userId, receiveFrom, streamTo));
            auto client = std::make_unique<UdpTestClient>(userId, session->userSessionId(), port);
            // Replaces the random key the client made for itself with the one the server gave the
            // session.
            client->setKey(session->udpCryptKey());
            return client;
        };
        auto speaker = clientOf(1, {}, {10});
        // User 2 listens to room 10 without being a member of it yet, so no frame reaches it at
        // first.
        auto imported = clientOf(2, {10}, {});
        auto member = clientOf(3, {10}, {});
        fixture.server()->udpDatagramProcessor()->waitForPostedCalls();
        // Both listeners register now and do not do so again, so the later frames also show that
        // their addresses were kept.
        imported->send(imported->registrationDatagram());
        member->send(member->registrationDatagram());

        // With its signals blocked the engine stores the membership without announcing it, and the
        // relay goes on with the old set.
        fixture.engine()->blockSignals(true);
        fixture.engine()->userToRoomRelationEngine()->createUserToRoomRelation(UserToRoomRelation(2, 10, {}));
        fixture.engine()->blockSignals(false);
        speaker->send(speaker->audioDatagram("before"));
        QCOMPARE(member->receive().serializedAudioFrame(), QByteArray("before"));
        // Members are served in ascending order, so a copy for user 2 would have been sent before
        // the one user 3 has just received.
        QVERIFY(!imported->hasPending());

        Q_EMIT fixture.server()->usersImported();
        // The memberships are read on the next turn.
        QCoreApplication::processEvents();
        // The memberships read on that turn are passed on to the relay's thread; they must be in
        // place before the next frame.
        fixture.server()->udpDatagramProcessor()->waitForPostedCalls();
        speaker->send(speaker->audioDatagram("after"));
        QCOMPARE(imported->receive().serializedAudioFrame(), QByteArray("after"));
        QCOMPARE(member->receive().serializedAudioFrame(), QByteArray("after"));

        fixture.server()->restartTcpUdpListeners();
        QCOMPARE(fixture.server()->listenHostPort().port(), port);
        fixture.server()->udpDatagramProcessor()->waitForPostedCalls();
        // No client registers again: keys, rooms and addresses belong to the connections, which a
        // listener restart leaves alone.
        speaker->send(speaker->audioDatagram("after restart"));
        QCOMPARE(imported->receive().serializedAudioFrame(), QByteArray("after restart"));
    }

#ifdef KORVEL_SERVER_APP_PATH
    // A Python socket holds the UDP port (plain bind, no address sharing); the TCP port of the
    // same number is free, so the listener binds and the relay's failure ends the program. Before
    // the program binds, another program may take that TCP port (exit code 255, "Cannot listen
    // on"): then it is tried again on another port.
    void programEndsWhenTheUdpPortIsHeld()
    {
        // This test is about the relay inside the program started below.
        m_processor.reset();
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        // At most three tries: the first two may repeat when the TCP port was taken, the third
        // goes on to the checks whatever the result.
        for (int attempt = 0;; ++attempt) {
            QProcess holder;
            holder.start(python,
                         {QStringLiteral("-c"), QStringLiteral("import socket, sys, time\n"
                                                               "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
                                                               "s.bind(('0.0.0.0', 0))\n"
                                                               "print(s.getsockname()[1], flush=True)\n"
                                                               "time.sleep(120)\n")});
            while (!holder.canReadLine())
                QVERIFY(holder.waitForReadyRead(10000));
            // The port the holder was given; text that is not a number becomes 0 and fails the
            // next check.
            const quint16 port = quint16(holder.readLine().trimmed().toUInt());
            QVERIFY(port != 0);

            // Home, data, state and storage all lie in a temporary directory, so the program
            // neither reads nor changes those of the user running the test.
            QTemporaryDir home;
            QVERIFY(storeTestSelfSignedCertificate(home.filePath(QStringLiteral("storage"))));
            QProcess program;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("HOME"), home.path());
            environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
            environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
            environment.insert(QStringLiteral("KORVEL_PASSWORD_HASH_COST"), QStringLiteral("8,1,1"));
            environment.remove(QStringLiteral("KORVEL_ADMIN_PASSWORD"));
            program.setProcessEnvironment(environment);
            // Joins standard error to standard output, so that one read finds the logged message
            // wherever it was written.
            program.setProcessChannelMode(QProcess::MergedChannels);
            program.start(QStringLiteral(KORVEL_SERVER_APP_PATH),
                          {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                           QStringLiteral("--storage-dir"), home.filePath(QStringLiteral("storage"))});
            QVERIFY(program.waitForFinished(120000));
            holder.kill();
            holder.waitForFinished();
            const QByteArray output = program.readAll();
            // The program must end through its event loop and not by a crash, for which the exit
            // code would mean nothing.
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            if (attempt < 2 && program.exitCode() == 255 && output.contains("Cannot listen on"))
                continue;
            // Printed ahead of a comparison that is about to fail, to show what the program did
            // instead.
            if (program.exitCode() != 1)
                qWarning().noquote() << "The program's output:" << output;
            // The code the relay passes to the application's exit after a failed bind.
            QCOMPARE(program.exitCode(), 1);
            // Ties the exit to the UDP bind on this very port, since another failure might also
            // give code 1.
            QVERIFY(output.contains(QStringLiteral("Failed to bind UDP socket to port: %1").arg(port).toUtf8()));
            return;
        }
    }
#endif
};

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_UdpDatagramProcessor)
#include "tst_udpdatagramprocessor.moc"
