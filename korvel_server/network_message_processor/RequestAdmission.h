#pragma once

// What request processing makes of one client message before any handler runs, the same for both
// transports: the handler to start (or, for a message that is no request, the relay), or the
// refusal with the text a client is shown. Each transport writes the answer in its own form.
// Plain values; main thread.

#include <network_message_processor/RequestHandler.h>
#include <permission_watchers/Permission.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <utility>

class UserSession;

// Hands the handler's response to `deliver` (a slot of `context`, or a functor run while `context`
// lives), then starts the handler (RequestHandler::run).
template <typename Context, typename Deliver>
void startRequestHandler(RequestHandler* handler, const Context* context, Deliver&& deliver,
                         Qt::ConnectionType type = Qt::AutoConnection)
{
    QObject::connect(handler, &RequestHandler::responseCreated, context, std::forward<Deliver>(deliver), type);
    handler->run();
}

// Who sends a message, and on what.
struct RequestOrigin
{
    // The user the transport has authenticated (the web layer); -1 when the processor is to find
    // the session by userSessionId (a binary connection) or there is none.
    qint64 userId = -1;
    QByteArray userSessionId;
    // The binary connection it came on; empty for the web layer.
    QByteArray connectionId;
};

struct RequestAdmission
{
    enum Verdict
    {
        Admitted,
        // The permission check refused; `permission` says why.
        Denied,
        // The permission check refused because a record the request names does not exist; the
        // reason is the engine's not-found text.
        NotFound,
        // No handler for the message type on this path: a fault of the server, not of the client.
        Unhandled,
        // The type needs a user session and the sender has none.
        NoSession,
        // Granted, and no request: the caller relays it through its client-broadcast handler.
        Relayed,
    };

    Verdict verdict = Unhandled;
    // Set when admitted; the caller connects its response (start) and starts it.
    RequestHandler* handler = nullptr;
    Permission permission;
    // The sender's session when the processor looked it up; valid for this turn only.
    UserSession* session = nullptr;

    bool isAdmitted() const { return verdict == Admitted; }

    // startRequestHandler for the admitted handler.
    template <typename Context, typename Deliver>
    void start(const Context* context, Deliver&& deliver, Qt::ConnectionType type = Qt::AutoConnection) const
    {
        startRequestHandler(handler, context, std::forward<Deliver>(deliver), type);
    }
};

// Whether the text is the engine's "... not found by ..." text of a room, text message,
// attachment or user.
bool isEntityNotFoundText(const QString& text);
// Whether the text says the record to be created exists already.
bool isAlreadyExistsText(const QString& text);
