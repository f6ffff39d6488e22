#pragma once

// One reply line of an SMTP server, as cut by `SmtpLineReader`. A copyable value.

#include <QMetaType>
#include <QString>

namespace email_kit_impl
{
struct SmtpLine
{
    // False only for a default-constructed value.
    bool isValid = false;
    // The code is followed by a space or by nothing: the line that ends its reply.
    bool isLast = false;
    // 200 to 599.
    int code = 0;
    // From the fifth byte up to the first white space: the extension name in EHLO replies.
    QString keyword;
    // Everything after that white space: the extension parameters in EHLO replies.
    QString text;
};
}

Q_DECLARE_METATYPE(email_kit_impl::SmtpLine)
