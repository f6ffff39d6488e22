#pragma once

// A user creates his own account, when the administrator allows it: the name and password rules,
// then the verification code when one is required. The stored password form is made on the
// thread pool; the name is checked again when it is back, so of two registrations of one name
// the second fails as taken. No session.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/OptionMessages.h>

namespace network_message_processor_impl
{

class UserSelfRegistrationRequestHandler : public RequestHandlerOf<client_server_protocol::UserSelfRegistrationRequest>
{
    Q_OBJECT

public:
    using RequestHandlerOf::RequestHandlerOf;

    void start() override;

private:
    bool isUserNameAcceptable() const;
    void createUser(const QString& passwordHash);
    void answer(client_server_protocol::UserSelfRegistrationError error);

    bool m_storesEmailAddress = false;
};

} // namespace network_message_processor_impl
