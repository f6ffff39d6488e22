/*
 * Builds non-null configurations from settings that are stored unchecked; the reconnect delay and
 * reply timeout keep their defaults until their setters are called.
 */
#include "SmtpClientConfig.h"

SmtpClientConfig::SmtpClientConfig(SmtpConnectionMode connectionMode, const QString& host, quint16 port,
                                   const QString& userName, const QString& password,
                                   bool isUnencryptedConnectionAllowed)
    : m_isNull(false),
      m_connectionMode(connectionMode),
      m_host(host),
      m_port(port),
      m_userName(userName),
      m_password(password),
      m_isUnencryptedConnectionAllowed(isUnencryptedConnectionAllowed)
{
}

// Delegates so that the short form clears the null flag too; the final false keeps encryption
// required.
SmtpClientConfig::SmtpClientConfig(const QString& host, quint16 port, const QString& userName,
                                   const QString& password)
    : SmtpClientConfig(SmtpConnectionMode::Smtp, host, port, userName, password, false)
{
}
