#pragma once

// Session request handlers as request processing runs them, without the session gate: a real
// server and engine on a temporary SQLite file (ServerFixture), the handler made by the real
// session factory and started, its one response collected. Main thread only.

#include "ServerFixture.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>

#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>
#include <engine/Engine.h>
#include <engine/EngineEvent.h>
#include <engine/EngineEventType.h>

#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>

#include <memory>

class HandlerFixture : public ServerFixture
{
public:
    HandlerFixture()
    {
        if (isValid())
            QObject::connect(engine(), &Engine::engineEvent, &m_receiver,
                             [this](const EngineEvent& event) { m_eventTypes << int(event.type().intValue()); });
    }

    // The factory's handler for the request (null when it has none), started as the processor
    // does; the response it hands over, waited for when it comes on a later turn. Null when none
    // came within a minute.
    std::unique_ptr<client_server_protocol::Response> run(const client_server_protocol::Request& request,
                                                          qint64 userId, const QByteArray& userSessionId = {})
    {
        RequestHandler* handler = network_message_processor_impl::createSessionRequestHandler(
            request, userId, userSessionId, server(), QByteArray());
        if (!handler) {
            qWarning() << "no session handler for" << request.type().name();
            return nullptr;
        }
        std::unique_ptr<client_server_protocol::Response> response;
        int count = 0;
        QObject::connect(handler, &RequestHandler::responseCreated, &m_receiver,
                         [&](client_server_protocol::Response* r) {
                             ++count;
                             response.reset(r);
                         });
        QPointer<RequestHandler> alive(handler);
        handler->start();
        const QDeadlineTimer patience(60000);
        while (count == 0 && !patience.hasExpired())
            QTest::qWait(1);
        // Deleted later, exactly once answered.
        while (alive && !patience.hasExpired())
            QTest::qWait(1);
        if (count != 1 || alive)
            qWarning() << "responses:" << count << "handler alive:" << bool(alive);
        return response;
    }

    template <typename T>
    std::unique_ptr<T> runAs(const client_server_protocol::Request& request, qint64 userId)
    {
        std::unique_ptr<client_server_protocol::Response> response = run(request, userId);
        if (!response || !dynamic_cast<T*>(response.get())) {
            qWarning() << "unexpected response" << (response ? response->toString() : QStringLiteral("none"));
            return nullptr;
        }
        return std::unique_ptr<T>(static_cast<T*>(response.release()));
    }

    // The administrator 1 and the users 2 to `lastUserId`, and the public room `roomId` of users 1
    // and 2, as most handler tests start.
    void addAdministratorUsersAndRoom(qint64 lastUserId, qint64 roomId)
    {
        addUser(1, true);
        for (qint64 userId = 2; userId <= lastUserId; ++userId)
            addUser(userId);
        addRoom(roomId, {1, 2});
    }

    // The types of the engine events since the last call.
    QList<int> takeEventTypes() { return std::exchange(m_eventTypes, {}); }

private:
    QObject m_receiver;
    QList<int> m_eventTypes;
};
