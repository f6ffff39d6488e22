#pragma once

// An administrator creates many local users at once, each with its profile and rooms; answered by
// ImportUsersResponse. The users travel in the import list form (impl/UserToImport.h), passwords in
// clear; the debug text shows only their number. The request is null only when one entry fails to
// decode: users bytes that are no argument list give a request without users.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/UserToImport.h>

namespace client_server_protocol
{
namespace message_fields
{
// Shown by their number.
struct ImportList : BySize<Record>
{
    static bool decode(const ArgList& args, qint64 index, QList<UserToImport>* out)
    {
        return usersFromArgs(bytesAt(args, index), out);
    }
    static void write(ArgList& args, const QList<UserToImport>& users) { args.append(usersToArgs(users)); }
};
}

#define KORVEL_FIELDS_ImportUsersRequest(F) \
    F(QList<UserToImport>, usersToImport, {}, ImportList)
KORVEL_REQUEST_CLASS(ImportUsersRequest)
}
