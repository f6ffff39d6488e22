// Feeds outside bytes to the frame reader in reads of fuzzer-chosen sizes and checks what the
// reader promises: valid frames only, bytes only ever removed from the front, and a stop leaves
// either at most seven bytes without a signature or the start of one frame.
#include <qtaux_core/serialization/DataFrame.h>

#include <QtEndian>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    if (size < 2)
        return 0;
    // First byte: the caller's maximum (small ones reach the length checks); second: the read size.
    const int maxDataLength = data[0] < 128 ? data[0] : DataFrame::MaxDataLength;
    const size_t readSize = 1 + data[1] % 64;
    data += 2;
    size -= 2;

    QByteArray buffer;
    for (size_t at = 0; at < size; at += readSize) {
        buffer.append(reinterpret_cast<const char*>(data + at), qsizetype(qMin(readSize, size - at)));
        for (;;) {
            const QByteArray before = buffer;
            DataFrame::ReadStatus status;
            const DataFrame frame = DataFrame::readFrom(buffer, maxDataLength, status);
            if (!before.endsWith(buffer) || frame.isNull() != (status != DataFrame::ReadStatus::Frame))
                abort();
            if (status == DataFrame::ReadStatus::Frame) {
                if (frame.data().size() > qMax(maxDataLength, DataFrame::MaxDataLength))
                    abort();
                QByteArray again = frame.toByteArray();
                if (DataFrame::readFrom(again, DataFrame::MaxDataLength).data() != frame.data() || !again.isEmpty())
                    abort();
            }
            if (status == DataFrame::ReadStatus::Incomplete) {
                // What is left is what may start a split signature, or the start of one frame.
                const qsizetype at = buffer.indexOf(DataFrame::signature());
                if (at > 0 || (at < 0 && buffer.size() >= DataFrame::signature().size()))
                    abort();
                // After a bad length the reader goes on with the full maximum, whatever the caller gave.
                if (at == 0 && buffer.size() >= DataFrame::HeaderSize) {
                    const qint32 length = qFromLittleEndian<qint32>(buffer.constData() + 8);
                    if (length < 0 || length > DataFrame::MaxDataLength || buffer.size() >= DataFrame::HeaderSize + length)
                        abort();
                }
                // Nothing changes until more bytes arrive.
                if (maxDataLength == DataFrame::MaxDataLength) {
                    const QByteArray settled = buffer;
                    DataFrame::ReadStatus again;
                    if (!DataFrame::readFrom(buffer, maxDataLength, again).isNull() || again != status
                        || buffer != settled)
                        abort();
                }
                break;
            }
        }
    }
    return 0;
}
