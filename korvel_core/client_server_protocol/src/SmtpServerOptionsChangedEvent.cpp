/*
 * Carries the mail server options in a one-entry argument list, the record as a nested byte array.
 * The sending and the parsing path both build the event through the same constructor, which is
 * where the secrets are blanked.
 */
#include "SmtpServerOptionsChangedEvent.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
namespace
{
constexpr NetworkMessageType::Value kType = NetworkMessageType::SmtpServerOptionsChangedEvent;
}

SmtpServerOptionsChangedEvent::SmtpServerOptionsChangedEvent()
    : NetworkMessage(kType, true)
{
}

SmtpServerOptionsChangedEvent::SmtpServerOptionsChangedEvent(const SmtpServerOptions& smtpServerOptions)
    : NetworkMessage(kType, false)
    , m_smtpServerOptions(smtpServerOptions.withSecretsBlanked())
{
}

SmtpServerOptionsChangedEvent SmtpServerOptionsChangedEvent::fromArgs(const ArgList& args)
{
    QByteArray smtpServerOptionsBytes;
    // Only an entry that is not a byte array gives the null event.
    if (!args.read(0, &smtpServerOptionsBytes)) {
        logWrongArgs(kType, args);
        return SmtpServerOptionsChangedEvent();
    }
    const SmtpServerOptions smtpServerOptions = SmtpServerOptions::fromByteArray(smtpServerOptionsBytes);
    return SmtpServerOptionsChangedEvent(smtpServerOptions);
}

ArgList SmtpServerOptionsChangedEvent::toArgs() const
{
    ArgList args;
    args.append(m_smtpServerOptions.toByteArray());
    return args;
}

QString SmtpServerOptionsChangedEvent::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_smtpServerOptions", m_smtpServerOptions.toString());
    return builder.toString();
}
}
