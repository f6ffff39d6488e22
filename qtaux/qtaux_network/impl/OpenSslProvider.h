#pragma once

// The crypto library's "default" provider (AES, RSA, SHA-2, the secure random generator) must be
// loaded before the first cipher, key or certificate operation. Any thread may call this, any
// number of times: the provider is loaded once per process and stays loaded until the process ends.

namespace qtaux_network_impl
{
void loadOpenSslDefaultProvider();
}
