#include "OpenSslProvider.h"

#include <openssl/provider.h>

#include <QtGlobal>

namespace qtaux_network_impl
{
void loadOpenSslDefaultProvider()
{
    // A function-local static is initialised once even under concurrent first calls.
    static OSSL_PROVIDER* const provider = [] {
        OSSL_PROVIDER* loaded = OSSL_PROVIDER_load(nullptr, "default");
        if (!loaded)
            qCritical("Cannot load the OpenSSL default provider.");
        return loaded;
    }();
    Q_UNUSED(provider);
}
}
