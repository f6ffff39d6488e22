/*
 * Produces a certificate with its private key as Qt objects, either by reading PEM text or by
 * generating a self-signed pair. Both operations empty the crypto library's per-thread error queue
 * first, so a later failure reports its own errors and not leftovers. They build and check the
 * pair as library objects, then pass it to finish, which converts it. Every failure goes through
 * fail, which moves the queued errors into the caller's list and returns an empty SslCertificate.
 */
#include "SslCertificateUtilImpl.h"

#include <qtaux_network/impl/OpenSslPointers.h>
#include <qtaux_network/impl/OpenSslProvider.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include <QHostAddress>
#include <QSysInfo>
#include <QUrl>

#include <cstring>
#include <limits>

namespace qtaux_network_impl
{
namespace
{
// The library's pending errors in its own line format, drained from the queue.
QStringList takeErrorLines()
{
    QStringList lines;
    BioPtr bio(BIO_new(BIO_s_mem()));
    // Even when the errors can't be formatted the queue is emptied, so they don't show up in a
    // later report; fail then uses its fallback line.
    if (!bio) {
        ERR_clear_error();
        return lines;
    }
    ERR_print_errors(bio.get());
    char* data = nullptr;
    // `data` points into the BIO's own memory, so the text is copied out while the BIO is alive.
    const long size = BIO_get_mem_data(bio.get(), &data);
    const QString text = QString::fromUtf8(data, size);
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

// Drains the error queue even when `errors` is null. Return its result directly: it is the empty
// pair that callers see as failure.
SslCertificate fail(QStringList* errors, const char* fallbackLine)
{
    QStringList lines = takeErrorLines();
    if (errors) {
        // Every failure gives at least one line, also when the library queued nothing.
        if (lines.isEmpty())
            lines.append(QString::fromLatin1(fallbackLine));
        *errors = lines;
    }
    return {};
}

// Hands the pass phrase to the PEM reader. An empty pass phrase means "none": returning no
// bytes makes an encrypted key fail instead of prompting on a terminal.
int passPhraseCallback(char* buffer, int size, int /*rwflag*/, void* userData)
{
    const auto* passPhrase = static_cast<const QByteArray*>(userData);
    // A pass phrase longer than the reader's buffer is refused, since a shortened one could not
    // decrypt the key anyway.
    if (!passPhrase || passPhrase->isEmpty() || passPhrase->size() > size)
        return 0;
    std::memcpy(buffer, passPhrase->constData(), static_cast<size_t>(passPhrase->size()));
    return static_cast<int>(passPhrase->size());
}

BioPtr readBio(const QByteArray& data)
{
    // A negative length would make the library measure the text up to a NUL instead.
    if (data.size() > std::numeric_limits<int>::max())
        return {};
    // The BIO reads from the array's memory without copying it, so `data` must outlive the
    // returned pointer.
    return BioPtr(BIO_new_mem_buf(data.constData(), static_cast<int>(data.size())));
}

// Returns a deep copy, which stays valid after the BIO is freed.
QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

// QSslKey must be told the algorithm along with the PEM text, so it is taken from the key itself.
QSsl::KeyAlgorithm keyAlgorithm(const EVP_PKEY* key)
{
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
        return QSsl::Rsa;
    case EVP_PKEY_DSA:
        return QSsl::Dsa;
    case EVP_PKEY_EC:
        return QSsl::Ec;
    case EVP_PKEY_DH:
        return QSsl::Dh;
    default:
        return QSsl::Opaque;
    }
}

// Both operations end here: the pair goes through PEM into Qt's types.
SslCertificate finish(X509* certificate, EVP_PKEY* key, QStringList* errors)
{
    BioPtr certificateBio(BIO_new(BIO_s_mem()));
    if (!certificateBio || !PEM_write_bio_X509(certificateBio.get(), certificate))
        return fail(errors, "Cannot write the certificate as PEM.");
    // Secure memory is wiped when freed: the unencrypted key passes through it.
    BioPtr keyBio(BIO_new(BIO_s_secmem()));
    // The null cipher writes the key unencrypted, which is why QSslKey below gets an empty pass
    // phrase.
    if (!keyBio || !PEM_write_bio_PrivateKey(keyBio.get(), key, nullptr, nullptr, 0, nullptr, nullptr))
        return fail(errors, "Cannot write the private key as PEM.");

    const QSslCertificate qtCertificate(bioBytes(certificateBio.get()), QSsl::Pem);
    QByteArray keyPem = bioBytes(keyBio.get());
    const QSslKey qtKey(keyPem, keyAlgorithm(key), QSsl::Pem, QSsl::PrivateKey, QByteArray());
    // Overwrites this plain copy of the key once Qt has parsed it; the secure BIO wipes only its
    // own memory.
    keyPem.fill('\0');
    // Qt's constructors report a parse failure only by yielding a null object, so both are checked
    // before the pair is returned.
    if (qtCertificate.isNull())
        return fail(errors, "The TLS layer cannot read the certificate.");
    if (qtKey.isNull())
        return fail(errors, "The TLS layer cannot read the private key.");
    if (errors)
        errors->clear();
    return SslCertificate(qtCertificate, qtKey);
}

bool setRandomSerial(X509* certificate)
{
    BignumPtr serial(BN_new());
    if (!serial)
        return false;
    // A certificate serial must be positive, and with no top bit forced the random number can be
    // zero, so zero is drawn again.
    do {
        if (!BN_rand(serial.get(), SslCertificateUtilImpl::kSerialBits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY))
            return false;
    } while (BN_is_zero(serial.get()));
    // Writes into the serial field the certificate already owns; there is no new object to free.
    return BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate)) != nullptr;
}

// Adds one name as an IP address entry if it parses as an address, otherwise as a DNS entry. On
// success `names` owns the entry; on failure it is freed here.
bool addGeneralName(GENERAL_NAMES* names, const QString& name)
{
    GENERAL_NAME* entry = GENERAL_NAME_new();
    if (!entry)
        return false;
    const QHostAddress address(name);
    bool ok = false;
    if (!address.isNull()) {
        QByteArray bytes;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            const quint32 ip = address.toIPv4Address();
            bytes = QByteArray(4, '\0');
            for (int i = 0; i < 4; ++i)
                bytes[i] = static_cast<char>((ip >> (24 - 8 * i)) & 0xff);
        } else {
            const Q_IPV6ADDR ip = address.toIPv6Address();
            bytes = QByteArray(reinterpret_cast<const char*>(ip.c), 16);
        }
        ASN1_OCTET_STRING* octets = ASN1_OCTET_STRING_new();
        ok = octets && ASN1_OCTET_STRING_set(octets, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                             static_cast<int>(bytes.size()));
        // The entry takes ownership even if filling `octets` failed, so freeing the entry below
        // releases both.
        if (octets)
            GENERAL_NAME_set0_value(entry, GEN_IPADD, octets);
    } else {
        // DNS entries hold ASCII only, so an international name is stored in its encoded form:
        // bücher.example becomes xn--bcher-kva.example.
        const QByteArray ascii = QUrl::toAce(name);
        ASN1_IA5STRING* text = ASN1_IA5STRING_new();
        ok = !ascii.isEmpty() && text
            && ASN1_STRING_set(text, ascii.constData(), static_cast<int>(ascii.size()));
        if (text)
            GENERAL_NAME_set0_value(entry, GEN_DNS, text);
    }
    if (!ok || !sk_GENERAL_NAME_push(names, entry)) {
        GENERAL_NAME_free(entry);
        return false;
    }
    return true;
}

bool addExtensions(X509* certificate, const QStringList& hostNames)
{
    BasicConstraintsPtr constraints(BASIC_CONSTRAINTS_new());
    if (!constraints)
        return false;
    // Marks the certificate as one that may not issue others. The extension is encoded into the
    // certificate, so `constraints` remains ours to free.
    constraints->ca = 0;
    if (!X509_add1_ext_i2d(certificate, NID_basic_constraints, constraints.get(), 1, X509V3_ADD_DEFAULT))
        return false;

    GeneralNamesPtr names(GENERAL_NAMES_new());
    if (!names)
        return false;
    for (const QString& name : SslCertificateUtilImpl::subjectAltNames(hostNames)) {
        if (!addGeneralName(names.get(), name))
            return false;
    }
    // The subject is empty, so the names must be critical (RFC 5280, 4.2.1.6).
    return X509_add1_ext_i2d(certificate, NID_subject_alt_name, names.get(), 1, X509V3_ADD_DEFAULT) == 1;
}
}

SslCertificate SslCertificateUtilImpl::load(const QByteArray& certificatePem, const QByteArray& privateKeyPem,
                                           const QByteArray& privateKeyPassword, QStringList* errors)
{
    if (errors)
        errors->clear();
    loadOpenSslDefaultProvider();
    ERR_clear_error();

    BioPtr certificateBio = readBio(certificatePem);
    // Reads the first certificate in the text; further ones after it are not used.
    X509Ptr certificate(certificateBio ? PEM_read_bio_X509(certificateBio.get(), nullptr, passPhraseCallback, nullptr)
                                       : nullptr);
    if (!certificate)
        return fail(errors, "No PEM certificate found.");

    BioPtr keyBio = readBio(privateKeyPem);
    QByteArray passPhrase = privateKeyPassword;
    EvpPkeyPtr key(keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, passPhraseCallback, &passPhrase) : nullptr);
    passPhrase.fill('\0');
    if (!key)
        return fail(errors, "No PEM private key found.");

    // Compares the public halves, so a mixed-up pair is reported at load time and not during a
    // handshake.
    if (X509_check_private_key(certificate.get(), key.get()) != 1)
        return fail(errors, "The private key does not belong to the certificate.");
    return finish(certificate.get(), key.get(), errors);
}

SslCertificate SslCertificateUtilImpl::createSelfSigned(int rsaBits, const QStringList& hostNames, QStringList* errors)
{
    if (errors)
        errors->clear();
    loadOpenSslDefaultProvider();
    ERR_clear_error();

    EvpPkeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(rsaBits)));
    if (!key)
        return fail(errors, "Cannot generate the RSA key pair.");

    X509Ptr certificate(X509_new());
    if (!certificate)
        return fail(errors, "Cannot create the certificate.");
    X509_NAME* emptyName = X509_NAME_new();
    // The chain stops at the first failing step. Subject and issuer are the same empty name, as a
    // self-signed certificate needs, and validity runs from now for kValiditySeconds.
    const bool built = emptyName && X509_set_version(certificate.get(), X509_VERSION_3)
        && setRandomSerial(certificate.get())
        && X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0)
        && X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValiditySeconds)
        && X509_set_subject_name(certificate.get(), emptyName)
        && X509_set_issuer_name(certificate.get(), emptyName)
        && X509_set_pubkey(certificate.get(), key.get())
        && addExtensions(certificate.get(), hostNames);
    // The certificate holds its own copies of the name, so this one is freed on success and
    // failure alike; freeing null does nothing.
    X509_NAME_free(emptyName);
    if (!built)
        return fail(errors, "Cannot build the certificate.");
    // Signing comes last because the signature covers every field set above; a later change would
    // invalidate it.
    if (X509_sign(certificate.get(), key.get(), EVP_sha384()) <= 0)
        return fail(errors, "Cannot sign the certificate.");
    return finish(certificate.get(), key.get(), errors);
}

QStringList SslCertificateUtilImpl::subjectAltNames(const QStringList& hostNames)
{
    QStringList names;
    const auto add = [&names](const QString& raw) {
        const QString name = raw.trimmed();
        if (name.isEmpty())
            return;
        const QHostAddress address(name);
        if (!address.isNull()) {
            // A wildcard address says where to listen; no client connects to it by that name.
            if (address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
                return;
            // The normalised text makes different spellings compare equal: 0:0:0:0:0:0:0:1 and ::1
            // give one entry.
            const QString text = address.toString();
            if (!names.contains(text))
                names.append(text);
            return;
        }
        // A name that cannot be a DNS name (say, a host name with blanks) is left out.
        const QString lower = name.toLower();
        if (QUrl::toAce(lower).isEmpty())
            return;
        if (!names.contains(lower))
            names.append(lower);
    };
    for (const QString& name : hostNames)
        add(name);
    // Added whatever the caller passes, so the list, and with it the critical names extension, is
    // never empty.
    add(QStringLiteral("localhost"));
    add(QSysInfo::machineHostName());
    add(QStringLiteral("127.0.0.1"));
    add(QStringLiteral("::1"));
    return names;
}
}
