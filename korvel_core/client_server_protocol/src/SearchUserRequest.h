#pragma once

// A client looks for users by name; answered by SearchUserResponse with at most five users whose
// names match the phrase.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SearchUserRequest : public Request
{
public:
    SearchUserRequest();
    SearchUserRequest(int requestId, const QString& searchPhrase);

    const QString& searchPhrase() const { return m_searchPhrase; }

    static SearchUserRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_searchPhrase;
};

KORVEL_NETWORK_MESSAGE_CLASS(SearchUserRequest)
}
