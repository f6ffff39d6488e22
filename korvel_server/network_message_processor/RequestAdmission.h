#pragma once

// What request processing makes of one request before any handler runs: the handler to start, or
// the refusal with the text a client is shown. Both transports can ask for it and answer in their
// own form. A plain value; main thread.

#include <permission_watchers/Permission.h>

#include <QString>

class RequestHandler;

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
        // No handler for the request type on this path: a fault of the server, not of the client.
        Unhandled,
    };

    Verdict verdict = Unhandled;
    // Set when admitted; the caller connects its response and starts it.
    RequestHandler* handler = nullptr;
    Permission permission;

    bool isAdmitted() const { return verdict == Admitted; }
};

// Whether the text is the engine's "... not found by ..." text of a room, text message,
// attachment or user.
bool isEntityNotFoundText(const QString& text);
// Whether the text says the record to be created exists already.
bool isAlreadyExistsText(const QString& text);
