#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>

class TestCertificates;

// The aiosmtpd servers of the mail library's tests in a child process: STARTTLS with AUTH and
// SMTPS on the trusted, an unknown and another host's certificate, each on its own port. Each
// received mail lands in the out folder as <server>-<n>.eml.
class SmtpPeer
{
public:
    ~SmtpPeer() { stop(); }

    // False, with a warning, when the servers did not come up.
    bool start(const QString& outDir, const TestCertificates& trusted, const TestCertificates& unknown,
               const TestCertificates& other, const QString& user, const QString& password);
    void stop();

    quint16 port(const QString& serverName) const { return quint16(m_ports.value(serverName).toInt()); }
    // The last mail the server received, empty when none.
    QByteArray lastMail(const QString& serverName) const;

private:
    QString m_outDir;
    QProcess m_process;
    QJsonObject m_ports;
};
