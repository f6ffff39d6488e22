// Outside bytes into AesCrypt::decrypt (UDP media and push payloads): the first byte sets the key
// length (0 to 39 bytes, so wrong sizes are tried too), the key follows, the rest is the sealed
// block. Aborts when the outcome differs from the documented one: a 32-byte key and at least 16
// bytes open to a text 16 bytes shorter, which seals and opens again to itself.
#include <qtaux_network/AesCrypt.h>

#include <QByteArray>

#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static AesCrypt crypt;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const QByteArray key = bytes.left(data[0] % 40);
    const QByteArray sealed = bytes.mid(key.size());

    bool ok = false;
    const QByteArray opened = crypt.decrypt(sealed, key, &ok);
    const bool expected = key.size() == 32 && sealed.size() >= 16;
    require(ok == expected);
    if (!ok) {
        require(opened.isEmpty());
        return 0;
    }
    require(opened.size() == sealed.size() - 16);
    if (opened.isEmpty())
        return 0;
    const QByteArray resealed = crypt.encrypt(opened, key, &ok);
    require(ok && resealed.size() == opened.size() + 16);
    require(crypt.decrypt(resealed, key, &ok) == opened && ok);
    return 0;
}
