#pragma once

// One issued e-mail verification code: for whom, to which address, the code (16 upper-case hex
// digits) and when it was issued. A copyable value; the default is the "not found" record.

#include <QString>

namespace network_message_processor_impl
{

struct EmailAddressVerificationData
{
    bool isNull = true;
    QString userName;
    QString emailAddress;
    QString verificationCode;
    qint64 createdUtcMillis = 0;
};

} // namespace network_message_processor_impl
