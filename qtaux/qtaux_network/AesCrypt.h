#pragma once

// Seals and opens short byte blocks with AES-256-CTR under a 32-byte key: a sealed block is 16
// random IV bytes followed by the cipher text, exactly as long as the plain text. This is the
// wire form the clients speak for UDP media and push payloads. It carries no integrity check:
// whatever opens must be validated by its caller (lengths, ids, the connection against its session).
//
// One thread at a time per object (every call changes the cipher context); objects on different
// threads share nothing. Failures are logged at critical level and give an empty array; pass `ok`
// to tell a failure from the valid empty plain text of a 16-byte sealed block.

#include <QByteArray>

#include <memory>

namespace qtaux_network_impl
{
class AesCryptImpl;
}

class AesCrypt
{
public:
    AesCrypt();
    ~AesCrypt();
    Q_DISABLE_COPY_MOVE(AesCrypt)

    QByteArray encrypt(const QByteArray& data, const QByteArray& key, bool* ok = nullptr);
    QByteArray decrypt(const QByteArray& data, const QByteArray& key, bool* ok = nullptr);
    // Counter mode needs no padding, so this changes no output; true on success.
    bool setPaddingEnabled(bool enabled);

    // 32 bytes from the secure random generator, or an empty array on failure.
    static QByteArray generateCryptKey();

private:
    std::unique_ptr<qtaux_network_impl::AesCryptImpl> m_impl;
};
