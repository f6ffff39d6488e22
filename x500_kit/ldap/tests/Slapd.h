#pragma once

// A throw-away OpenLDAP server for the tests: its own configuration and database in a folder of
// the test, plain and TLS listeners on free loopback ports, a test CA made with openssl, and the
// ldap-utils commands to seed and read it. The package's own daemon is never used.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class Slapd
{
public:
    static constexpr const char* Suffix = "dc=example,dc=com";
    static constexpr const char* AdminDn = "cn=admin,dc=example,dc=com";
    static constexpr const char* AdminPassword = "secret";

    ~Slapd();

    // Makes the CA and the server certificate (for IP 127.0.0.1 only), writes the configuration
    // (with databaseConfig, such as limits and access rules, at the end of the database section)
    // and starts slapd; false with a test warning when anything fails.
    bool start(const QString& folder, const QByteArray& databaseConfig = {});

    quint16 ldapPort() const { return m_ldapPort; }
    quint16 ldapsPort() const { return m_ldapsPort; }
    QString caCertificateFile() const { return m_folder + QStringLiteral("/ca.crt"); }

    // ldapadd/ldapmodify as the administrator; false with the tool's output as a warning.
    bool add(const QByteArray& ldif) const;
    // ldapsearch as the administrator under the suffix: the LDIF it prints.
    QByteArray search(const QString& filter, const QStringList& attributes = {}) const;

private:
    bool runTool(const QString& tool, const QStringList& arguments, const QByteArray& input, QByteArray* output) const;

    QString m_folder;
    QProcess m_process;
    quint16 m_ldapPort = 0;
    quint16 m_ldapsPort = 0;
};
