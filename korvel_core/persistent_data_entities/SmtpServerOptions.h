#pragma once

// The outgoing mail server: host and port, the login, the sender shown in mails, and how the
// connection is secured. Stored as the data of a server property.
// A plain value; any thread may use its own copy.
// The password is a secret: the debug text shows only its length, and what goes to a client is
// withSecretsBlanked().

#include <QByteArray>
#include <QString>

class SmtpServerOptions
{
public:
    // The null record: port 0.
    SmtpServerOptions() = default;
    SmtpServerOptions(const QString& smtpServerHost, quint16 smtpServerPort, const QString& userName,
                      const QString& password, const QString& senderEmail, const QString& senderDisplayName,
                      bool useSmtpsProtocol, bool isUnencryptedSmtpConnectionAllowed);

    // Empty host, port 587, four empty texts, both flags off.
    static const SmtpServerOptions& defaultOptions();

    bool isNull() const { return m_isNull; }
    const QString& smtpServerHost() const { return m_smtpServerHost; }
    quint16 smtpServerPort() const { return m_smtpServerPort; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    const QString& senderEmail() const { return m_senderEmail; }
    const QString& senderDisplayName() const { return m_senderDisplayName; }
    // TLS from the first byte.
    bool useSmtpsProtocol() const { return m_useSmtpsProtocol; }
    bool isUnencryptedSmtpConnectionAllowed() const { return m_isUnencryptedSmtpConnectionAllowed; }

    // The same record with the password empty.
    SmtpServerOptions withSecretsBlanked() const;

    // Damaged or empty bytes give the null record after a critical log line.
    static SmtpServerOptions fromByteArray(const QByteArray& bytes);
    // The null record too is written as its fields.
    QByteArray toByteArray() const;

    QString toString() const;

    friend bool operator==(const SmtpServerOptions&, const SmtpServerOptions&) = default;

private:
    bool m_isNull = true;
    QString m_smtpServerHost;
    quint16 m_smtpServerPort = 0;
    QString m_userName;
    QString m_password;
    QString m_senderEmail;
    QString m_senderDisplayName;
    bool m_useSmtpsProtocol = false;
    bool m_isUnencryptedSmtpConnectionAllowed = false;
};
