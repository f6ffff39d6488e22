/*
 * Runs the Python mail servers as a child process. start passes certificates and login as
 * arguments and reads one JSON line that maps server names to ports; lastMail needs the out folder
 * that start has stored.
 */
#include "SmtpPeer.h"

#include <test_support/TestCertificates.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

bool SmtpPeer::start(const QString& outDir, const TestCertificates& trusted, const TestCertificates& unknown,
                     const TestCertificates& other, const QString& user, const QString& password)
{
    m_outDir = outDir;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(SMTP_PEER_SCRIPT), outDir, trusted.serverCertificateFile(), trusted.serverKeyFile(),
                     unknown.serverCertificateFile(), unknown.serverKeyFile(), other.serverCertificateFile(),
                     other.serverKeyFile(), user, password});
    if (!m_process.waitForStarted()) {
        qWarning() << "python3 did not start:" << m_process.errorString();
        return false;
    }
    // Waits in steps of up to ten seconds, and ends on a complete line or when the child has
    // exited.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(10000);
    if (!m_process.canReadLine()) {
        qWarning() << "the aiosmtpd servers did not start";
        return false;
    }
    m_ports = QJsonDocument::fromJson(m_process.readLine()).object();
    return true;
}

void SmtpPeer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    // After its input is closed the child has five seconds to exit by itself.
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

QByteArray SmtpPeer::lastMail(const QString& serverName) const
{
    QByteArray last;
    // The first number that cannot be opened ends the search: with files 1 and 2 present, the
    // content of 2 is returned.
    for (int i = 1;; ++i) {
        QFile file(QDir(m_outDir).filePath(QStringLiteral("%1-%2.eml").arg(serverName).arg(i)));
        if (!file.open(QIODevice::ReadOnly))
            return last;
        last = file.readAll();
    }
}
