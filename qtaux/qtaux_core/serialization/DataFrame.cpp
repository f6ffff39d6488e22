#include <qtaux_core/serialization/DataFrame.h>

#include <QDebug>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
// The serial recurrence h = h * 31 + b is a polynomial in 31, so it splits into independent lanes:
// lane j of W takes the bytes j, j + W, j + 2W, ... with the multiplier 31^W, and the lanes are
// joined with the powers 31^(W-1-j). Unsigned arithmetic gives the same 32-bit wrap as signed,
// without undefined behaviour.
constexpr uint32_t power31(int exponent)
{
    uint32_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 31u;
    return result;
}

template <int W>
constexpr std::array<uint32_t, W> joinPowers()
{
    std::array<uint32_t, W> powers{};
    for (int j = 0; j < W; ++j)
        powers[j] = power31(W - 1 - j);
    return powers;
}

template <int W>
uint32_t joinLanes(const uint32_t* lanes)
{
    static constexpr std::array<uint32_t, W> powers = joinPowers<W>();
    uint32_t h = 0;
    for (int j = 0; j < W; ++j)
        h += lanes[j] * powers[j];
    return h;
}

inline uint32_t byteValue(signed char c)
{
    return static_cast<uint32_t>(static_cast<int32_t>(c));
}

constexpr int PortableLanes = 32;

// Returns the checksum of the first blocks * PortableLanes bytes.
uint32_t portableBlocks(const signed char* p, qsizetype blocks)
{
    constexpr uint32_t multiplier = power31(PortableLanes);
    uint32_t lanes[PortableLanes] = {};
    for (qsizetype b = 0; b < blocks; ++b, p += PortableLanes) {
        for (int j = 0; j < PortableLanes; ++j)
            lanes[j] = lanes[j] * multiplier + byteValue(p[j]);
    }
    return joinLanes<PortableLanes>(lanes);
}

#if defined(__x86_64__)
// 64 lanes in eight vectors: enough independent multiplies in flight to hide their latency.
constexpr int Avx2Lanes = 64;

__attribute__((target("avx2"))) uint32_t avx2Blocks(const signed char* p, qsizetype blocks)
{
    const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(power31(Avx2Lanes)));
    __m256i acc[8];
    for (__m256i& a : acc)
        a = _mm256_setzero_si256();
    for (qsizetype b = 0; b < blocks; ++b, p += Avx2Lanes) {
        for (int k = 0; k < 8; ++k) {
            const __m256i bytes = _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8 * k)));
            acc[k] = _mm256_add_epi32(_mm256_mullo_epi32(acc[k], multiplier), bytes);
        }
    }
    alignas(32) uint32_t lanes[Avx2Lanes];
    for (int k = 0; k < 8; ++k)
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes + 8 * k), acc[k]);
    return joinLanes<Avx2Lanes>(lanes);
}

const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif
}

DataFrame::DataFrame(const QByteArray& data)
    : m_data(data)
    , m_isNull(false)
{
}

const QByteArray& DataFrame::signature()
{
    static const QByteArray value = QByteArrayLiteral("KVDEVDF:");
    return value;
}

qint32 DataFrame::checksum(const char* data, qsizetype size)
{
    const auto* p = reinterpret_cast<const signed char*>(data);
    int width = PortableLanes;
    uint32_t (*blocksOf)(const signed char*, qsizetype) = portableBlocks;
#if defined(__x86_64__)
    if (hasAvx2) {
        width = Avx2Lanes;
        blocksOf = avx2Blocks;
    }
#endif
    const qsizetype blocks = size / width;
    uint32_t h = blocks > 0 ? blocksOf(p, blocks) : 0;
    for (qsizetype i = blocks * width; i < size; ++i)
        h = h * 31u + byteValue(p[i]);
    return static_cast<qint32>(h);
}

QByteArray DataFrame::toByteArray() const
{
    if (m_data.size() > MaxDataLength) {
        qCritical() << "Frame data too large:" << m_data.size() << "bytes, at most" << MaxDataLength;
        return {};
    }
    QByteArray bytes;
    bytes.reserve(HeaderSize + m_data.size());
    bytes.append(signature());
    char numbers[8];
    qToLittleEndian<qint32>(static_cast<qint32>(m_data.size()), numbers);
    qToLittleEndian<qint32>(checksum(m_data), numbers + 4);
    bytes.append(numbers, sizeof numbers);
    bytes.append(m_data);
    return bytes;
}

namespace
{
// What one call of readFrom dropped, logged in one line when the call ends: a peer that packs
// garbage or bad headers into its reads gets one line per call, not one per bad header. A call
// whose only loss is one garbage run before a signature or one bad checksum logs that loss's own
// line. A bad length never comes alone: the eight bytes behind its signature are garbage too.
class DropLog
{
public:
    void garbageBeforeSignature(qsizetype size)
    {
        m_garbage += size;
        m_signatureAt = size;
        ++m_signatureRuns;
    }
    void garbageWithoutSignature(qsizetype size)
    {
        m_garbage += size;
        ++m_trims;
    }
    void invalidLength()
    {
        m_headerBytes += DataFrame::signature().size();
        ++m_invalidLengths;
    }
    void wrongChecksum(qsizetype frameSize, qint32 computed, qint32 stored)
    {
        m_frameBytes += frameSize;
        m_computed = computed;
        m_stored = stored;
        ++m_wrongChecksums;
    }

    int losses() const { return m_signatureRuns + m_trims + m_invalidLengths + m_wrongChecksums; }

    // The one line, into a critical stream opened by readFrom so that it carries readFrom's name.
    void writeTo(QDebug line) const
    {
        if (losses() > 1 || m_trims > 0 || m_invalidLengths > 0) {
            line << "Dropped" << m_garbage + m_headerBytes + m_frameBytes << "bytes of the data frame stream:"
                 << m_garbage << "without a frame start," << m_invalidLengths << "with an invalid dataLength,"
                 << m_wrongChecksums << "with a wrong checksum";
        } else if (m_wrongChecksums > 0) {
            line << "Wrong checksum:" << m_computed << ", while" << m_stored << "expected";
        } else {
            line << "Data frame signature " << DataFrame::signature() << " found at index" << m_signatureAt
                 << " while expected at zero index. All previous data will be ignored.";
        }
    }

private:
    int m_signatureRuns = 0;
    int m_trims = 0;
    int m_invalidLengths = 0;
    int m_wrongChecksums = 0;
    qsizetype m_garbage = 0;
    qsizetype m_signatureAt = 0;
    qsizetype m_headerBytes = 0;
    qsizetype m_frameBytes = 0;
    qint32 m_computed = 0;
    qint32 m_stored = 0;
};

DataFrame readOne(QByteArray& buffer, int maxDataLength, DataFrame::ReadStatus& status, DropLog& dropLog)
{
    using ReadStatus = DataFrame::ReadStatus;
    const QByteArray& frameSignature = DataFrame::signature();
    for (;;) {
        status = ReadStatus::Incomplete;
        if (buffer.isEmpty())
            return {};
        // A sender in step leaves the next signature at the front: skip the search then.
        const qsizetype at = buffer.startsWith(frameSignature) ? 0 : buffer.indexOf(frameSignature);
        if (at < 0) {
            // No frame can start before the last signature().size() - 1 bytes, which may hold the
            // start of a split signature. Keeping only those makes the next search cover the new
            // bytes alone, so garbage costs per byte received, not per byte held.
            const qsizetype keep = frameSignature.size() - 1;
            if (buffer.size() > keep) {
                dropLog.garbageWithoutSignature(buffer.size() - keep);
                buffer.remove(0, buffer.size() - keep);
            }
            return {};
        }
        if (at > 0) {
            dropLog.garbageBeforeSignature(at);
            buffer.remove(0, at);
        }
        if (buffer.size() < DataFrame::HeaderSize)
            return {};

        const qint32 dataLength = qFromLittleEndian<qint32>(buffer.constData() + 8);
        const qint32 storedChecksum = qFromLittleEndian<qint32>(buffer.constData() + 12);
        if (dataLength < 0 || dataLength > maxDataLength) {
            dropLog.invalidLength();
            // Drop the signature only: a real frame may start inside the bad header.
            buffer.remove(0, frameSignature.size());
            maxDataLength = DataFrame::MaxDataLength;
            continue;
        }
        const qsizetype frameSize = DataFrame::HeaderSize + qsizetype(dataLength);
        if (buffer.size() < frameSize)
            return {};

        QByteArray payload;
        if (buffer.size() == frameSize) {
            // The usual case of one frame per read: hand the buffer over instead of copying it.
            payload = std::exchange(buffer, QByteArray());
            payload.remove(0, DataFrame::HeaderSize);
        } else {
            payload = buffer.mid(DataFrame::HeaderSize, dataLength);
            buffer.remove(0, frameSize);
        }

        const qint32 computedChecksum = DataFrame::checksum(payload);
        if (computedChecksum != storedChecksum) {
            dropLog.wrongChecksum(frameSize, computedChecksum, storedChecksum);
            status = ReadStatus::Dropped;
            return {};
        }
        status = ReadStatus::Frame;
        return DataFrame(payload);
    }
}
}

DataFrame DataFrame::readFrom(QByteArray& buffer, int maxDataLength)
{
    DropLog dropLog;
    ReadStatus status;
    DataFrame frame;
    do {
        frame = readOne(buffer, maxDataLength, status, dropLog);
    } while (status == ReadStatus::Dropped);
    if (dropLog.losses() > 0)
        dropLog.writeTo(qCritical());
    return frame;
}

DataFrame DataFrame::readFrom(QByteArray& buffer, int maxDataLength, ReadStatus& status)
{
    DropLog dropLog;
    const DataFrame frame = readOne(buffer, maxDataLength, status, dropLog);
    if (dropLog.losses() > 0)
        dropLog.writeTo(qCritical());
    return frame;
}
