/*
 * Translates outcome numbers to values and names through one table indexed by the number, with a
 * logged fallback for numbers outside it.
 */
#include <qtaux_core/file_hash_calculator/FileHashCalculatorError.h>

#include <QDebug>

namespace
{
constexpr const char* Names[] = {
    "NoError",
    "NoSuchFileError",
    "FileReadError",
    "FileModifiedDuringProcessingError",
    "FileDeletedDuringProcessingError",
    "RangeIsOutOfBoundsError",
    "InterruptedError",
    "UnspecifiedError",
};
constexpr int NameCount = int(std::size(Names));
// Catches a missing name, not a wrong order. UnspecifiedError has to stay the last enumerator: 7 +
// 1 matches the eight names.
static_assert(NameCount == FileHashCalculatorError::UnspecifiedError + 1);
}

FileHashCalculatorError FileHashCalculatorError::fromInt(int value)
{
    if (value < 0 || value >= NameCount) {
        qCritical() << "Unexpected intValue:" << value;
        return UnspecifiedError;
    }
    return static_cast<Value>(value);
}

QString FileHashCalculatorError::name() const
{
    if (m_value < 0 || m_value >= NameCount) {
        qCritical() << "Unexpected m_value:" << m_value;
        return QString::number(m_value);
    }
    return QString::fromLatin1(Names[m_value]);
}
