/*
 * Hands the calling thread's clean-up to OpenSSL's own function.
 */
#include "OpenSslThreadState.h"

#include <openssl/crypto.h>

void releaseOpenSslThreadState()
{
    OPENSSL_thread_stop();
}
