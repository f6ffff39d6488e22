#pragma once

// An administrator creates many local users at once, each with its profile and rooms; answered by
// ImportUsersResponse. The users travel in the import list form (impl/UserToImport.h), passwords in
// clear; the debug text shows only their number. The request is null only when one entry fails to
// decode: users bytes that are no argument list give a request without users.

#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/impl/UserToImport.h>

namespace client_server_protocol
{
class ImportUsersRequest : public Request
{
public:
    ImportUsersRequest();
    ImportUsersRequest(int requestId, const QList<UserToImport>& usersToImport);

    const QList<UserToImport>& usersToImport() const { return m_usersToImport; }

    static ImportUsersRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QList<UserToImport> m_usersToImport;
};

KORVEL_NETWORK_MESSAGE_CLASS(ImportUsersRequest)
}
