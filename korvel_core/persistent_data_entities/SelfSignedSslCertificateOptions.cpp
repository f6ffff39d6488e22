/*
 * Turns the certificate record into bytes and back as two positional values, certificate first.
 * Null survives the round trip, because it is written as zero bytes and zero bytes are recognised
 * before a reader is made.
 */
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

SelfSignedSslCertificateOptions SelfSignedSslCertificateOptions::withSecretsBlanked() const
{
    // m_isNull is kept, so a blanked record still tells that a certificate exists.
    SelfSignedSslCertificateOptions copy = *this;
    copy.m_privateKeyInPem.clear();
    return copy;
}

SelfSignedSslCertificateOptions SelfSignedSslCertificateOptions::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    const QByteArray caCertificateInPem = reader.readByteArray();
    const QByteArray privateKeyInPem = reader.readByteArray();
    // One check covers both reads; on an error neither value is used, so a record is never half
    // filled.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return SelfSignedSslCertificateOptions(caCertificateInPem, privateKeyInPem);
}

QByteArray SelfSignedSslCertificateOptions::toByteArray() const
{
    if (m_isNull)
        return {};
    ArgList args;
    args.append(m_caCertificateInPem);
    args.append(m_privateKeyInPem);
    return args.toByteArray();
}

QString SelfSignedSslCertificateOptions::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_caCertificateInPem.size()", m_caCertificateInPem.size());
    builder.add("m_privateKeyInPem.size()", m_privateKeyInPem.size());
    return builder.toString();
}
