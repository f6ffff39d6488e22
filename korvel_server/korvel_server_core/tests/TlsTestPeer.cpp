/*
 * Gives tests the client's end of a TLS connection and of its framing. makePemPair() has
 * runOpenSsl() write a key and certificate and reads them back as PEM. newTlsClientSocket() sets
 * the trust and the local address, and connectTlsClient() carries that socket through the
 * handshake. frameOf() builds what a client sends, and readEnvelopes() takes the frames off what
 * comes back. The socket waits serve the calling thread's event loop, while runOpenSsl() blocks
 * it.
 */
#include "TlsTestPeer.h"

#include <qtaux_core/serialization/DataFrame.h>
#include <tcp_connection/impl/TcpSocketWorker.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkProxy>
#include <QProcess>
#include <QSslConfiguration>
#include <QTest>
#include <QtEndian>

OpenSslRun runOpenSsl(const QStringList& arguments, const QByteArray& input, int timeoutMs)
{
    QProcess process;
    // Error output lands in `output` as well, which is where makePemPair()'s warning gets
    // openssl's reason.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    OpenSslRun run;
    // With no openssl to start, `finished` stays false and `exitCode` -1.
    if (!process.waitForStarted())
        return run;
    process.write(input);
    // Ends openssl's standard input: a command that reads to the end of it would otherwise wait
    // until the timeout.
    process.closeWriteChannel();
    // After a timeout the exit code means nothing, so callers test `finished` first. The process
    // still running is killed when `process` is destroyed.
    run.finished = process.waitForFinished(timeoutMs);
    run.exitCode = process.exitCode();
    run.output = process.readAll();
    return run;
}

static QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PemPair makePemPair(const QString& dir, const QString& name, const QByteArray& passPhrase)
{
    const QString keyPath = dir + QLatin1Char('/') + name + QStringLiteral(".key");
    const QString certificatePath = dir + QLatin1Char('/') + name + QStringLiteral(".crt");
    QStringList arguments = {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                             QStringLiteral("rsa:2048"), QStringLiteral("-keyout"), keyPath,
                             QStringLiteral("-out"), certificatePath, QStringLiteral("-days"), QStringLiteral("2"),
                             QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                             QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")};
    // One of the two options must be given, or openssl would prompt for a pass phrase.
    if (passPhrase.isEmpty())
        arguments << QStringLiteral("-noenc");
    else
        arguments << QStringLiteral("-passout") << QStringLiteral("pass:") + QString::fromUtf8(passPhrase);
    const OpenSslRun run = runOpenSsl(arguments);
    // A failed run only warns; a file that cannot be read then comes back as empty PEM.
    if (!run.finished || run.exitCode != 0)
        qWarning().noquote() << "openssl req failed:" << run.output;
    return {readFile(certificatePath), readFile(keyPath)};
}

SslCertificate toSslCertificate(const PemPair& pair)
{
    // Takes a pair made without a pass phrase: none is passed on here, so an encrypted key gives a
    // null QSslKey.
    return SslCertificate(QSslCertificate(pair.certificatePem, QSsl::Pem),
                          QSslKey(pair.privateKeyPem, QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey));
}

std::unique_ptr<QSslSocket> newTlsClientSocket(const QSslCertificate& trusted, const QHostAddress& from)
{
    // Qt asks no proxy for a connection to a loopback address, but does for a bind (to a null host
    // name, on an inner socket whose proxy no setting of ours reaches): the system's settings, read
    // by libproxy on a thread of its own, for every bound client. Off for this process, once.
    static const bool isSystemProxyOff = [] {
        QNetworkProxyFactory::setUseSystemConfiguration(false);
        return true;
    }();
    Q_UNUSED(isSystemProxyOff);
    auto socket = std::make_unique<QSslSocket>();
    // Only the address is fixed; the system picks the port.
    if (!from.isNull() && !socket->bind(from)) {
        qWarning().noquote() << "Cannot bind the TLS client to" << from.toString() << ":" << socket->errorString();
        return nullptr;
    }
    QSslConfiguration configuration = socket->sslConfiguration();
    // Replaces the default CA list, so a server with a certificate from elsewhere fails the
    // handshake.
    configuration.setCaCertificates({trusted});
    socket->setSslConfiguration(configuration);
    return socket;
}

std::unique_ptr<QSslSocket> connectTlsClient(quint16 port, const QSslCertificate& trusted, const QHostAddress& from)
{
    std::unique_ptr<QSslSocket> socket = newTlsClientSocket(trusted, from);
    if (!socket)
        return nullptr;
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // The server's side of the handshake runs on this thread's event loop: wait by serving it.
    const QDeadlineTimer patience(60000);
    // The state check ends the wait at once after a refused connection or a failed handshake,
    // instead of after the full minute.
    while (!socket->isEncrypted() && socket->state() != QAbstractSocket::UnconnectedState && !patience.hasExpired())
        QTest::qWait(10);
    if (!socket->isEncrypted()) {
        qWarning().noquote() << "TLS client failed:" << socket->errorString();
        return nullptr;
    }
    return socket;
}

QByteArray frameOf(const client_server_protocol::NetworkMessage& message, bool compressed)
{
    return DataFrame(message.toByteArray(compressed)).toByteArray();
}

QByteArray frameHeaderOf(qint32 dataLength)
{
    // Eight bytes follow the signature: the length in little-endian order, then four zeros. A
    // dataLength of 258 gives 02 01 00 00 00 00 00 00. The value is not checked, so a test can
    // announce any length.
    QByteArray header = DataFrame::signature();
    char numbers[8] = {};
    qToLittleEndian<qint32>(dataLength, numbers);
    header.append(numbers, sizeof numbers);
    return header;
}

QList<QByteArray> readEnvelopes(QSslSocket* socket, QByteArray& buffer, int count)
{
    QList<QByteArray> envelopes;
    const QDeadlineTimer patience(60000);
    while (envelopes.size() < count && !patience.hasExpired()) {
        // Data is looked for before the state, so the last bytes of a peer that sent and then
        // closed are still read.
        if (socket->bytesAvailable() == 0) {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                break;
            QTest::qWait(10);
            continue;
        }
        // `buffer` belongs to the caller and carries an unfinished frame over to the next call.
        // With count 1 and a read of two and a half frames, two envelopes are returned and the
        // half stays.
        buffer.append(socket->readAll());
        for (DataFrame frame = DataFrame::readFrom(buffer, DataFrame::MaxDataLength); !frame.isNull();
             frame = DataFrame::readFrom(buffer, DataFrame::MaxDataLength))
            envelopes.append(frame.data());
    }
    return envelopes;
}

bool socketWorkersEnded()
{
    // The count covers the whole process, so another server's open connection makes this wait the
    // full 20 s and give false.
    return QTest::qWaitFor([] { return tcp_connection_impl::TcpSocketWorker::liveCount() == 0; }, 20000);
}
