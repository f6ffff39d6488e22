#pragma once

// Adds the program's own trusted certificate authorities to those the TLS layer already knows.
// Call loadExtraCaCertificates once at start-up, on the main thread, before any TLS socket exists:
// every TLS socket made afterwards starts from the default configuration it installs. The other
// operations only read and may run on any thread. Failures are logged, never fatal.

#include <QList>
#include <QSslCertificate>
#include <QStringList>

class CaCertificateLoader
{
public:
    // Merges, in this order and without duplicates: the default configuration's CA certificates,
    // the built-in bundle, and the certificates of those `extraBundleFiles` that exist (a
    // company's own CA, say). The result becomes the default configuration's CA list. A second
    // call changes nothing.
    static void loadExtraCaCertificates(const QStringList& extraBundleFiles = {});
    // The two halves of loadExtraCaCertificates, so that a start-up can parse the certificates
    // (the slow half) on another thread while it does other work: collect runs on any thread and
    // gives the merged list, install makes it the default configuration's (main thread).
    static QList<QSslCertificate> collectCaCertificates(const QStringList& extraBundleFiles = {});
    static void installCaCertificates(const QList<QSslCertificate>& certificates);

    static QList<QSslCertificate> createCaCertificatesFromApplicationBundle();
    // PEM or DER certificates of a bundle file; empty when it cannot be read.
    static QList<QSslCertificate> createCaCertificatesFromBundleFile(const QString& filePath);

private:
    static QList<QSslCertificate> certificatesFromBundle(const QByteArray& bundle);
};
