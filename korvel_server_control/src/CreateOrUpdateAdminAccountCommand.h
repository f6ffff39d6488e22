#pragma once

// Control server to server: create the administrator account, or update it, with this password
// hash. The hash is a secret: neither the debug text nor a "Wrong args:" line shows it.

#include <korvel_server_control/src/NetworkMessage.h>

namespace korvel_server_control_protocol
{
class CreateOrUpdateAdminAccountCommand : public NetworkMessage
{
public:
    CreateOrUpdateAdminAccountCommand();
    CreateOrUpdateAdminAccountCommand(const QString& userName, const QString& passwordHash, qint64 lastModifiedUtcMillis);
    // Null (after a "Wrong args:" line) when an element is missing or of another type.
    explicit CreateOrUpdateAdminAccountCommand(const ArgList& args);

    const QString& userName() const { return m_userName; }
    const QString& passwordHash() const { return m_passwordHash; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_userName;
    QString m_passwordHash;
    qint64 m_lastModifiedUtcMillis = 0;
};
}
