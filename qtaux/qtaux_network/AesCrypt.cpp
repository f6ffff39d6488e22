/*
 * Passes each call on to the AesCryptImpl it owns, which is created in the constructor and lives
 * as long as the object.
 */
#include "AesCrypt.h"

#include <qtaux_network/impl/AesCryptImpl.h>

AesCrypt::AesCrypt()
    : m_impl(std::make_unique<qtaux_network_impl::AesCryptImpl>())
{
}

// Defined here because unique_ptr needs the complete AesCryptImpl type to delete it.
AesCrypt::~AesCrypt() = default;

QByteArray AesCrypt::encrypt(const QByteArray& data, const QByteArray& key, bool* ok)
{
    return m_impl->encrypt(data, key, ok);
}

QByteArray AesCrypt::decrypt(const QByteArray& data, const QByteArray& key, bool* ok)
{
    return m_impl->decrypt(data, key, ok);
}

bool AesCrypt::setPaddingEnabled(bool enabled)
{
    return m_impl->setPaddingEnabled(enabled);
}

QByteArray AesCrypt::generateCryptKey()
{
    return qtaux_network_impl::AesCryptImpl::generateCryptKey();
}
