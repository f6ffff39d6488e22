#pragma once

// A user session bound to a real TLS client of a ServerFixture, for tests of what the server
// sends to sessions: messages are read back as short texts, and "nothing else" is proven by a
// marker the test sends itself, which must be the next message. Main thread only.

#include "ServerFixture.h"

#include <persistent_data_entities/ClientType.h>

#include <QString>
#include <QStringList>

#include <memory>

class UserSession;

struct SessionClient
{
    UserSession* session = nullptr;
    std::unique_ptr<TestClient> client;

    // A new session of the user bound to a new client, its first UDP key event read; an empty
    // client on failure.
    static SessionClient connect(ServerFixture& fixture, qint64 userId, ClientType clientType = ClientType::Windows);

    // The next `count` messages as texts (describe).
    QStringList next(int count);
    // Every message before the marker: empty when nothing else was sent.
    QStringList rest();

    // Read past what was asked for: one read may bring several messages.
    QStringList pending;
};

// "IncomingCallEvent c1 room=5 caller=1", "CallEndedEvent c1 AnsweredElsewhere",
// "RemoteControlEnabledEvent allower=1 room=5 {9,12}", or the type name for any other message.
QString describe(const client_server_protocol::NetworkMessage& message);
