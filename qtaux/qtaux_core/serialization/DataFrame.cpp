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

DataFrame DataFrame::readFrom(QByteArray& buffer, int maxDataLength)
{
    ReadStatus status;
    DataFrame frame;
    do {
        frame = readFrom(buffer, maxDataLength, status);
    } while (status == ReadStatus::Dropped);
    return frame;
}

DataFrame DataFrame::readFrom(QByteArray& buffer, int maxDataLength, ReadStatus& status)
{
    const QByteArray& frameSignature = signature();
    const qsizetype bufferCap = HeaderSize + qMax<qsizetype>(maxDataLength, MaxDataLength);
    for (;;) {
        status = ReadStatus::Incomplete;
        if (buffer.isEmpty())
            return {};
        // A sender in step leaves the next signature at the front: skip the search then.
        const qsizetype at = buffer.startsWith(frameSignature) ? 0 : buffer.indexOf(frameSignature);
        if (at < 0) {
            if (buffer.size() >= bufferCap)
                status = ReadStatus::Overflow;
            return {};
        }
        if (at > 0) {
            qCritical() << "Data frame signature " << frameSignature << " found at index" << at
                        << " while expected at zero index. All previous data will be ignored.";
            buffer.remove(0, at);
        }
        if (buffer.size() < HeaderSize)
            return {};

        const qint32 dataLength = qFromLittleEndian<qint32>(buffer.constData() + 8);
        const qint32 storedChecksum = qFromLittleEndian<qint32>(buffer.constData() + 12);
        if (dataLength < 0 || dataLength > maxDataLength) {
            qCritical() << "Invalid dataLength:" << dataLength;
            // Drop the signature only: a real frame may start inside the bad header.
            buffer.remove(0, frameSignature.size());
            maxDataLength = MaxDataLength;
            continue;
        }
        const qsizetype frameSize = HeaderSize + qsizetype(dataLength);
        if (buffer.size() < frameSize)
            return {};

        QByteArray payload;
        if (buffer.size() == frameSize) {
            // The usual case of one frame per read: hand the buffer over instead of copying it.
            payload = std::exchange(buffer, QByteArray());
            payload.remove(0, HeaderSize);
        } else {
            payload = buffer.mid(HeaderSize, dataLength);
            buffer.remove(0, frameSize);
        }

        const qint32 computedChecksum = checksum(payload);
        if (computedChecksum != storedChecksum) {
            qCritical() << "Wrong checksum:" << computedChecksum << ", while" << storedChecksum << "expected";
            status = ReadStatus::Dropped;
            return {};
        }
        status = ReadStatus::Frame;
        return DataFrame(payload);
    }
}
