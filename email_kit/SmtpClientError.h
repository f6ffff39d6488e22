#pragma once

// The result of one mail, carried by `SmtpClient::mailMessageSendingFinished`. A plain value; any
// thread. A value built from a number outside the table is possible and prints as "Unknown(n)".

#include <QDebug>
#include <QMetaType>
#include <QString>

// (Name, number, description)
#define KORVEL_SMTP_CLIENT_ERROR_VALUES(X)                                                          \
    X(NoError, 0, "")                                                                               \
    X(ConnectionError, 1, "Connection to SMTP server failed")                                      \
    X(AuthError, 2, "Authentication to SMTP server failed")                                        \
    X(SmtpServerError, 3, "SMTP server internal error occurred")                                   \
    X(InconsistentStateError, 4, "Inconsistent state error")

class SmtpClientError
{
public:
#define KORVEL_SMTP_CLIENT_ERROR_ENUMERATOR(name, number, description) name = number,
    enum Value : int { KORVEL_SMTP_CLIENT_ERROR_VALUES(KORVEL_SMTP_CLIENT_ERROR_ENUMERATOR) };
#undef KORVEL_SMTP_CLIENT_ERROR_ENUMERATOR

    constexpr SmtpClientError() = default;
    constexpr SmtpClientError(Value value) : m_value(value) {}
    constexpr explicit SmtpClientError(int value) : m_value(value) {}

    constexpr int value() const { return m_value; }
    // A number outside the table is logged and named "Unknown(n)".
    QString name() const;
    // Empty for NoError; "Unhandled case: n" outside the table.
    QString description() const;

    friend constexpr bool operator==(SmtpClientError a, SmtpClientError b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(SmtpClientError a, SmtpClientError b) { return a.m_value != b.m_value; }

private:
    int m_value = NoError;
};

QDebug operator<<(QDebug debug, SmtpClientError error);

Q_DECLARE_METATYPE(SmtpClientError)
