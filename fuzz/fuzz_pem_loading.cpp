// Outside bytes into SslCertificateUtil::loadKeyAndCertificate, as an administrator's files would
// give them: certificate PEM, a NUL, private key PEM, a NUL, the pass phrase. Aborts when a load
// breaks the documented outcome: a pair with no error lines, or the null value with at least one,
// and the same input giving the same pair again.
// A corpus can start from openssl's own output, for example
//   openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -subj /CN=a -days 1 \
//       -passout pass:secret -keyout key.pem -out cert.pem
// joined as cert.pem, NUL, key.pem, NUL, "secret".
#include <qtaux_network/SslCertificateUtil.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The TLS layer that reads the pair into Qt's types is a plugin found through the application.
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const QByteArray certificatePem = parts.value(0);
    const QByteArray privateKeyPem = parts.value(1);
    // The pass phrase may hold NULs of its own.
    const QByteArray passPhrase =
        parts.size() > 2 ? QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))
                               .mid(certificatePem.size() + privateKeyPem.size() + 2)
                         : QByteArray();

    QStringList errors{QStringLiteral("left over")};
    const SslCertificate loaded =
        SslCertificateUtil::loadKeyAndCertificate(certificatePem, privateKeyPem, passPhrase, &errors);
    require(loaded.isNull() != errors.isEmpty());
    if (loaded.isNull())
        return 0;
    require(!loaded.certificate().isNull() && !loaded.privateKey().isNull());
    require(SslCertificateUtil::loadKeyAndCertificate(certificatePem, privateKeyPem, passPhrase) == loaded);
    return 0;
}
