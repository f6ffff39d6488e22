/*
 * Hands callers the implementation behind the abstract interface; a non-null parent owns and
 * deletes it.
 */
#include "SmtpClient.h"

#include <email_kit/impl/SmtpClientImpl.h>

SmtpClient* SmtpClient::create(const SmtpClientConfig& config, const QString& backupPathBase, QObject* parent)
{
    return new email_kit_impl::SmtpClientImpl(config, backupPathBase, parent);
}

#include "moc_SmtpClient.cpp"
