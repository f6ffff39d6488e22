#pragma once

// A throw-away certificate authority for tests that talk TLS to real peers (openssl, python,
// slapd, nghttpd...): made with the openssl program in a folder of the test.
//   <folder>/ca.crt, ca.key              the test CA
//   <folder>/server.crt, server.key      a server certificate the CA signed, for the given names
//                                        (IP addresses and DNS names as subjectAltName)
// Trust it with CaCertificateLoader::loadExtraCaCertificates({caCertificateFile()}) in process,
// or the server program's --extra-ca-certificates in a child process.

#include <QString>
#include <QStringList>

class TestCertificates
{
public:
    // False, with a warning naming the failed openssl call, when something could not be made.
    bool make(const QString& folder, const QStringList& names = {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
    // One set for the default names, made at the first call and then the same for the program's
    // tests that only need a CA and a server certificate it signed (three openssl runs each
    // otherwise); null when it could not be made.
    static const TestCertificates* shared();

    QString caCertificateFile() const { return m_folder + QStringLiteral("/ca.crt"); }
    QString serverCertificateFile() const { return m_folder + QStringLiteral("/server.crt"); }
    QString serverKeyFile() const { return m_folder + QStringLiteral("/server.key"); }

private:
    QString m_folder;
};
