/*
 * Turns TLS errors into text in three layers: a list joins the texts of its errors, and each
 * error's text combines the name from errorName with Qt's own description. Names come from a table
 * indexed by the enumerator's number, so its order must match QSslError::SslError.
 */
#include "SslErrorUtil.h"

#include <QStringList>

#include <array>

namespace
{
// Indexed by the enumerator's value; the TLS layer's own spelling, typos included.
constexpr std::array<const char*, 37> kNames = {
    "NoError",
    "UnableToGetIssuerCertificate",
    "UnableToDecryptCertificateSignature",
    "UnableToDecodeIssuerPublicKey",
    "CertificateSignatureFailed",
    "CertificateNotYetValid",
    "CertificateExpired",
    "InvalidNotBeforeField",
    "InvalidNotAfterField",
    "SelfSignedCertificate",
    "SelfSignedCertificateInChain",
    "UnableToGetLocalIssuerCertificate",
    "UnableToVerifyFirstCertificate",
    "CertificateRevoked",
    "InvalidCaCertificate",
    "PathLengthExceeded",
    "InvalidPurpose",
    "CertificateUntrusted",
    "CertificateRejected",
    "SubjectIssuerMismatch",
    "AuthorityIssuerSerialNumberMismatch",
    "NoPeerCertificate",
    "HostNameMismatch",
    "NoSslSupport",
    "CertificateBlacklisted",
    "CertificateStatusUnknown",
    "OcspNoResponseFound",
    "OcspMalformedRequest",
    "OcspMalformedResponse",
    "OcspInternalError",
    "OcspTryLater",
    "OcspSigRequred",
    "OcspUnauthorized",
    "OcspResponseCannotBeTrusted",
    "OcspResponseCertIdUnknown",
    "OcspResponseExpired",
    "OcspStatusUnknown",
};
}

QString SslErrorUtil::errorName(QSslError::SslError error)
{
    const int value = static_cast<int>(error);
    // This enumerator is -1 in Qt, so it cannot be an index into the table and is handled first.
    if (value == QSslError::UnspecifiedError)
        return QStringLiteral("UnspecifiedError");
    // The table's last index is 36: value 22 gives "HostNameMismatch", while 40 falls through and
    // gives "40". A new name must go at the index of its enumerator, and the array's size must
    // grow with it.
    if (value >= 0 && value < static_cast<int>(kNames.size()))
        return QString::fromLatin1(kNames[static_cast<size_t>(value)]);
    return QString::number(value);
}

QString SslErrorUtil::toString(const QSslError& error)
{
    return QStringLiteral("QSslError[error=") + errorName(error.error()) + QStringLiteral(", errorString=")
        + error.errorString() + QLatin1Char(']');
}

QString SslErrorUtil::toString(const QList<QSslError>& errors)
{
    // An empty list leaves nothing to join and gives "{}".
    QStringList texts;
    texts.reserve(errors.size());
    for (const QSslError& error : errors)
        texts.append(toString(error));
    return QLatin1Char('{') + texts.join(QStringLiteral(", ")) + QLatin1Char('}');
}
