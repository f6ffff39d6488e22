/*
 * Writes the TLS record as four positional values and reads them back in the same order. The bytes
 * carry no null mark, so a null record comes back as one that is not null and equals
 * defaultOptions().
 */
#include <persistent_data_entities/ServerSslOptions.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

ServerSslOptions::ServerSslOptions(bool isUseCaCertificateForSsl, const QString& caCertificateInPem,
                                   const QString& caCertificatePrivateKey, const QString& privateKeyPassword)
    : m_isNull(false),
      m_isUseCaCertificateForSsl(isUseCaCertificateForSsl),
      m_caCertificateInPem(caCertificateInPem),
      m_caCertificatePrivateKey(caCertificatePrivateKey),
      m_privateKeyPassword(privateKeyPassword)
{
}

const ServerSslOptions& ServerSslOptions::defaultOptions()
{
    // Its fields match those of a null record, but m_isNull is false, so the two compare unequal.
    // The static is built on the first call and lives until the program ends, which keeps the
    // returned reference valid.
    static const ServerSslOptions options(false, QString(), QString(), QString());
    return options;
}

ServerSslOptions ServerSslOptions::withSecretsBlanked() const
{
    ServerSslOptions copy = *this;
    // A secret field added later must be cleared here as well.
    copy.m_caCertificatePrivateKey.clear();
    copy.m_privateKeyPassword.clear();
    return copy;
}

ServerSslOptions ServerSslOptions::fromByteArray(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    // The order is fixed by toByteArray(). The three texts have one type, so swapping two of them
    // on one side raises no error and puts, say, the pass phrase in the key's field.
    const bool isUseCaCertificateForSsl = reader.readBool();
    const QString caCertificateInPem = reader.readString();
    const QString caCertificatePrivateKey = reader.readString();
    const QString privateKeyPassword = reader.readString();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return ServerSslOptions(isUseCaCertificateForSsl, caCertificateInPem, caCertificatePrivateKey, privateKeyPassword);
}

QByteArray ServerSslOptions::toByteArray() const
{
    ArgList args;
    args.append(m_isUseCaCertificateForSsl);
    args.append(m_caCertificateInPem);
    args.append(m_caCertificatePrivateKey);
    args.append(m_privateKeyPassword);
    return args.toByteArray();
}

QString ServerSslOptions::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_isUseCaCertificateForSsl", m_isUseCaCertificateForSsl);
    builder.add("m_caCertificateInPem", m_caCertificateInPem);
    builder.add("m_caCertificatePrivateKey.size()", m_caCertificatePrivateKey.size());
    builder.add("m_privateKeyPassword.size()", m_privateKeyPassword.size());
    return builder.toString();
}
