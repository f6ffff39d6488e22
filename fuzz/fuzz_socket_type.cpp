// Feeds outside bytes to the socket type classifier as a socket's first bytes arrive: in pieces whose
// sizes the input's first byte chooses, classifying the first 8 bytes after each piece as the
// receiver's peek does. Checks that a decision never changes when more bytes come, and that it is
// taken by 8 bytes at the latest.
#include <korvel_server_core/SocketTypeClassifier.h>

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using Type = SocketTypeClassifier::SocketType;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype step = 1 + data[0] % 4;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    Type decided = Type::Undecided;
    for (qsizetype seen = 0; seen < bytes.size();) {
        seen = qMin(seen + step, bytes.size());
        const Type type = SocketTypeClassifier::classify(QByteArrayView(bytes).first(seen));
        if (decided != Type::Undecided && type != decided)
            abort();
        if (seen >= SocketTypeClassifier::MaxPeekSize && type == Type::Undecided)
            abort();
        decided = type;
    }
    return 0;
}
