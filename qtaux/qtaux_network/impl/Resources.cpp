#include "Resources.h"

#include <qtaux_core/misc/FileUtil.h>

#include <QtDebug>

// The resource macro declares its function in the enclosing namespace, so it must run out here.
static void registerCaBundleResource()
{
    Q_INIT_RESOURCE(qtaux_network_ca_bundle);
}

namespace qtaux_network_impl
{
const Resources& Resources::instance()
{
    static const Resources resources;
    return resources;
}

Resources::Resources()
{
    // The resource system registers the data at program start as well; doing it again is harmless
    // and keeps the data when a linker drops the static initialiser of a static library.
    registerCaBundleResource();
    if (!FileUtil::readAll(caCertificatesBundlePath(), &m_caCertificatesBundle))
        qCritical() << "Cannot read file:" << caCertificatesBundlePath() << ", SSL connections may not work properly.";
}

QString Resources::caCertificatesBundlePath()
{
    return QStringLiteral(":/qtaux_network_impl/ca_certificates_bundle.crt");
}
}
