#pragma once

// The one test of a presented verification code: a code was issued for exactly this user name,
// and its address and code equal the presented ones (all compared exactly). Main thread.

#include <QString>

class KorvelServer;

namespace network_message_processor_impl
{

bool isEmailAddressVerified(KorvelServer* server, const QString& userName, const QString& emailAddress,
                            const QString& verificationCode);

} // namespace network_message_processor_impl
