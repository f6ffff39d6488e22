/*
 * Encrypts and decrypts byte blocks whose wire form is a 16-byte IV followed by ciphertext as long
 * as the plaintext. Both directions run through cipherData, which reads the IV from the front of
 * the input when decrypting and draws a fresh one from nextIv when encrypting. The constructor
 * picks the cipher once, and later calls reuse that context. IVs come from a per-object pool tied
 * to a process-wide fork counter, so a child process notices that its pool was inherited.
 */
#include "AesCryptImpl.h"

#include <qtaux_network/impl/OpenSslProvider.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QtGlobal>

#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>

#include <pthread.h>

namespace qtaux_network_impl
{
namespace
{
// Room for 128 IVs, 2048 bytes, so the generator is called once per 128 encryptions.
constexpr qsizetype kIvPoolSize = 128 * AesCryptImpl::kIvSize;

std::atomic<unsigned> g_forkGeneration{0};

// Registers the child-side fork handler on the first call, and only once however many objects
// exist. nextIv calls this before it fills a pool, so the handler is in place before there is a
// pool that a child could inherit.
unsigned forkGeneration()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        pthread_atfork(nullptr, nullptr, [] { g_forkGeneration.fetch_add(1, std::memory_order_relaxed); });
    });
    return g_forkGeneration.load(std::memory_order_relaxed);
}

// Lets callers pass a null `ok` when they don't want the result.
bool report(bool* ok, bool value)
{
    if (ok)
        *ok = value;
    return value;
}
}

AesCryptImpl::AesCryptImpl()
{
    loadOpenSslDefaultProvider();
    m_ctx = EVP_CIPHER_CTX_new();
    if (!m_ctx) {
        printError("Failed to create cipher context.");
        return;
    }
    if (EVP_CipherInit_ex(m_ctx, EVP_aes_256_ctr(), nullptr, nullptr, nullptr, 1) != 1)
        printError("Failed to init cipher context.");
}

AesCryptImpl::~AesCryptImpl()
{
    EVP_CIPHER_CTX_free(m_ctx);
}

QByteArray AesCryptImpl::encrypt(const QByteArray& data, const QByteArray& key, bool* ok)
{
    QByteArray output;
    report(ok, cipherData(data, key, output, 1));
    return output;
}

// Input that is only an IV decrypts to nothing, so an empty result alone does not mean failure;
// `ok` tells the two apart.
QByteArray AesCryptImpl::decrypt(const QByteArray& data, const QByteArray& key, bool* ok)
{
    QByteArray output;
    report(ok, cipherData(data, key, output, 0));
    return output;
}

bool AesCryptImpl::cipherData(const QByteArray& input, const QByteArray& key, QByteArray& output, int encrypt)
{
    if (!m_ctx) {
        qCritical("m_ctx == nullptr");
        return false;
    }
    if (key.size() != kKeySize) {
        qCritical("Invalid crypt key size.");
        return false;
    }
    // Decryption needs at least the IV in front. Encryption of empty data is refused.
    if (input.isEmpty() || (!encrypt && input.size() < kIvSize)) {
        qCritical("Insufficient input data");
        return false;
    }
    // The library counts in int; a larger block would wrap around.
    if (input.size() > std::numeric_limits<int>::max() - 2 * kIvSize - 32) {
        qCritical("Input data too large");
        return false;
    }
    // Counter mode never adds bytes; the spare room only keeps the library's writes in bounds.
    QByteArray buffer(input.size() + kIvSize + 32, Qt::Uninitialized);
    auto* const out = reinterpret_cast<unsigned char*>(buffer.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(input.constData());
    const unsigned char* text = iv + kIvSize;
    qsizetype textSize = input.size() - kIvSize;
    unsigned char* result = out;
    // The IV is written straight into the first 16 bytes of the result and the ciphertext goes
    // behind it, which is the layout the decrypting side expects.
    if (encrypt) {
        if (!nextIv(out)) {
            printError("Failed to generate IV");
            return false;
        }
        iv = out;
        text = reinterpret_cast<const unsigned char*>(input.constData());
        textSize = input.size();
        result = out + kIvSize;
    }

    int processed = 0;
    int finished = 0;
    // The null cipher keeps the one chosen in the constructor. A new key and IV restart the
    // counter, so nothing carries over from the previous call.
    if (EVP_CipherInit_ex(m_ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.constData()), iv,
                          encrypt) != 1) {
        printError("Failed to init context with key and IV.");
        return false;
    }
    if (EVP_CipherUpdate(m_ctx, result, &processed, text, static_cast<int>(textSize)) != 1) {
        printError("Failed to process data.");
        return false;
    }
    if (EVP_CipherFinal_ex(m_ctx, result + processed, &finished) != 1) {
        printError("Failed to pad data.");
        return false;
    }
    // Cuts off the spare room. Encrypting 100 bytes leaves 16 + 100 + 0 = 116; decrypting those
    // 116 leaves 0 + 100 + 0 = 100.
    buffer.truncate((encrypt ? kIvSize : 0) + processed + finished);
    output = std::move(buffer);
    return true;
}

bool AesCryptImpl::nextIv(unsigned char* iv)
{
    const unsigned generation = forkGeneration();
    // Refills when no whole IV is left (after 128 uses, 2048 + 16 > 2048) or when the fork count
    // has moved since the pool was drawn.
    if (m_ivPool.isEmpty() || m_ivPoolUsed + kIvSize > m_ivPool.size() || m_ivPoolForkGeneration != generation) {
        m_ivPool.resize(kIvPoolSize);
        if (RAND_bytes(reinterpret_cast<unsigned char*>(m_ivPool.data()), int(kIvPoolSize)) != 1) {
            // An empty pool makes the next call draw again instead of handing out bytes from a
            // failed draw.
            m_ivPool.clear();
            return false;
        }
        m_ivPoolUsed = 0;
        m_ivPoolForkGeneration = generation;
    }
    std::memcpy(iv, m_ivPool.constData() + m_ivPoolUsed, kIvSize);
    m_ivPoolUsed += kIvSize;
    return true;
}

bool AesCryptImpl::setPaddingEnabled(bool enabled)
{
    if (!m_ctx) {
        qCritical("m_ctx == nullptr");
        return false;
    }
    if (EVP_CIPHER_CTX_set_padding(m_ctx, enabled ? 1 : 0) != 1) {
        printError("Failed to set padding mode.");
        return false;
    }
    return true;
}

// Static, so it loads the provider itself instead of relying on a constructor having run. The
// empty result on failure is turned down by cipherData's key size check.
QByteArray AesCryptImpl::generateCryptKey()
{
    loadOpenSslDefaultProvider();
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) {
        printError("Failed to generate crypt key.");
        return {};
    }
    return key;
}

void AesCryptImpl::printError(const char* text)
{
    // Peeking leaves the error in the queue for other readers.
    const unsigned long code = ERR_peek_last_error();
    const char* reason = code ? ERR_reason_error_string(code) : nullptr;
    qCritical("%s: %s (0x%08lx)", text, reason ? reason : "", code);
}
}
