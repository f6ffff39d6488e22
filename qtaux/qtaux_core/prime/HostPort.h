#pragma once

// A network endpoint: a host text and a 16-bit port, written host ":" port. Listening addresses,
// the directory server address and the addresses in the handshake messages are HostPorts.
// A plain copyable value, usable from any thread. The null value has an empty host and port 0.

#include <QString>

class HostPort
{
public:
    // The null value.
    HostPort() = default;
    // Stored exactly as given (no trimming); any port, 0 included.
    HostPort(const QString& host, quint16 port);

    // Splits at the last ":", so the host may itself hold colons ("::1:443"). Host and port are
    // trimmed; an empty host or a port that is not a decimal number up to 65535 gives the null
    // value. Logs nothing: the caller decides what a null result means.
    static HostPort fromString(const QString& text);

    // Not null, a host that is not blank, and a port other than 0.
    bool isValid() const;

    bool isNull() const { return m_isNull; }
    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }

    // "10.0.0.5:8080"; the null value gives ":0".
    QString toHostPortString() const;
    QString toString() const;

private:
    bool m_isNull = true;
    QString m_host;
    quint16 m_port = 0;
};
