#pragma once

// The crypto-library side of AesCrypt: one reused AES-256-CTR cipher context (null when it could
// not be made); key, IV and direction are set again on every call, so calls are independent.
// Same thread rules as AesCrypt.

#include <QByteArray>

#include <openssl/types.h>

namespace qtaux_network_impl
{
class AesCryptImpl
{
public:
    static constexpr int kKeySize = 32;
    static constexpr int kIvSize = 16;

    AesCryptImpl();
    ~AesCryptImpl();
    Q_DISABLE_COPY_MOVE(AesCryptImpl)

    QByteArray encrypt(const QByteArray& data, const QByteArray& key, bool* ok);
    QByteArray decrypt(const QByteArray& data, const QByteArray& key, bool* ok);
    bool setPaddingEnabled(bool enabled);
    static QByteArray generateCryptKey();

private:
    // Fills the empty `output`; false, with `output` left empty, on failure.
    bool cipherData(const QByteArray& input, const QByteArray& key, QByteArray& output, int encrypt);
    // Copies the next 16 secure random bytes into `iv`. The generator costs about as much per
    // call as sealing a whole audio datagram, so IVs are drawn in batches; a forked child drops
    // the batch it inherited, so no IV is ever used twice under one key.
    bool nextIv(unsigned char* iv);
    // Logs `text` with the reason and code of the crypto library's most recent queued error.
    static void printError(const char* text);

    EVP_CIPHER_CTX* m_ctx = nullptr;
    QByteArray m_ivPool;
    qsizetype m_ivPoolUsed = 0;
    unsigned m_ivPoolForkGeneration = 0;
};
}
