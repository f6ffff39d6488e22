#pragma once

// The data compiled into the program for this library: the built-in bundle of trusted root CA
// certificates (PEM blocks taken from the build machine's ca-certificates). One process-wide
// instance, made on first use from any thread, kept until the program ends; read-only after that.

#include <QByteArray>
#include <QString>

namespace qtaux_network_impl
{
class Resources
{
public:
    static const Resources& instance();

    Resources();
    Q_DISABLE_COPY_MOVE(Resources)

    static QString caCertificatesBundlePath();
    // Empty when the resource could not be read.
    const QByteArray& caCertificatesBundle() const { return m_caCertificatesBundle; }

private:
    QByteArray m_caCertificatesBundle;
};
}
