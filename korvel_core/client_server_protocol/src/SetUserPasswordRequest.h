#pragma once

// A user or an administrator changes a password; answered by SetUserPasswordResponse. The
// passwords travel in clear and show only by their lengths.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetUserPasswordRequest : public Request
{
public:
    SetUserPasswordRequest();
    SetUserPasswordRequest(int requestId, qint64 userId, const QString& currentPassword, const QString& newPassword);

    qint64 userId() const { return m_userId; }
    const QString& currentPassword() const { return m_currentPassword; }
    const QString& newPassword() const { return m_newPassword; }

    static SetUserPasswordRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    QString m_currentPassword;
    QString m_newPassword;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetUserPasswordRequest)
}
