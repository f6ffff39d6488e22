/*
 * Carries only a request id, as the single element of its argument list, and marks a null request
 * by the flag handed to the base class, not by the id.
 */
#include "ServerInitialInfoRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace korvel_server_control_protocol
{
ServerInitialInfoRequest::ServerInitialInfoRequest()
    : Request(NetworkMessageType::ServerInitialInfoRequest, true, 0)
{
}

ServerInitialInfoRequest::ServerInitialInfoRequest(qint32 requestId)
    : Request(NetworkMessageType::ServerInitialInfoRequest, false, requestId)
{
}

ServerInitialInfoRequest::ServerInitialInfoRequest(const ArgList& args)
    : ServerInitialInfoRequest()
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    // An empty list ends here: the read fails, the arguments are logged and the object stays null,
    // built with request id 0.
    if (reader.hasError()) {
        logWrongArgs(args);
        return;
    }
    *this = ServerInitialInfoRequest(requestId);
}

ArgList ServerInitialInfoRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    return args;
}

QString ServerInitialInfoRequest::toString() const
{
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    return type().name() + QStringLiteral("[m_requestId=%1]").arg(requestId());
}
}
