/*
 * Looks up the code issued for a user name in the server's pool and compares it with what was
 * presented.
 */
#include "EmailAddressVerification.h"

#include <network_message_processor/impl/EmailAddressVerificationDataPool.h>

#include <korvel_server_core/KorvelServer.h>

namespace network_message_processor_impl
{

bool isEmailAddressVerified(KorvelServer* server, const QString& userName, const QString& emailAddress,
                            const QString& verificationCode)
{
    const EmailAddressVerificationData record = EmailAddressVerificationDataPool::instance(server)->findByUserName(userName);
    // The null test comes first: the not-found record has empty fields, which empty arguments
    // would otherwise match.
    return !record.isNull && record.userName == userName && record.emailAddress == emailAddress
           && record.verificationCode == verificationCode;
}

} // namespace network_message_processor_impl
