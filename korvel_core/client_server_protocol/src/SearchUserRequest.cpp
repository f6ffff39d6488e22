/*
 * Carries a search phrase as the list [request id, phrase] and back. The phrase is kept as
 * received, with no trimming or length limit here.
 */
#include "SearchUserRequest.h"

namespace client_server_protocol
{
SearchUserRequest::SearchUserRequest()
    : Request(NetworkMessageType::SearchUserRequest)
{
}

SearchUserRequest::SearchUserRequest(int requestId, const QString& searchPhrase)
    : Request(NetworkMessageType::SearchUserRequest, requestId)
    , m_searchPhrase(searchPhrase)
{
}

SearchUserRequest SearchUserRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QString searchPhrase;
    // An empty phrase passes and makes a non-null request; an unreadable one gives the null
    // request, whose id 0 no longer tells which request it was.
    if (!args.read(0, &requestId) || !args.read(1, &searchPhrase)) {
        logWrongArgs(NetworkMessageType::SearchUserRequest, args);
        return SearchUserRequest();
    }
    return SearchUserRequest(requestId, searchPhrase);
}

ArgList SearchUserRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_searchPhrase);
    return args;
}

QString SearchUserRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_searchPhrase", m_searchPhrase);
    return builder.toString();
}
}
