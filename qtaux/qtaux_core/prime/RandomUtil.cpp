/*
 * Draws raw bytes from the system generator and yes/no results from the global one.
 */
#include <qtaux_core/prime/RandomUtil.h>

#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <vector>

QByteArray RandomUtil::randomBytes(int n)
{
    if (n <= 0)
        return {};
    // Rounds up: 5 bytes take two words.
    std::vector<quint32> words((size_t(n) + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes(n, Qt::Uninitialized);
    std::memcpy(bytes.data(), words.data(), size_t(n));
    return bytes;
}

bool RandomUtil::randomChance(double probability)
{
    // NaN clamps to 0 here: never true.
    const double p = std::isnan(probability) ? 0.0 : qBound(0.0, probability, 1.0);
    // The top 53 bits scaled into [0, 1), so a p of 1 always passes the strict comparison and 0
    // never does.
    const double u = double(QRandomGenerator::global()->generate64() >> 11) * 0x1.0p-53;
    return p > u;
}
