#pragma once

// The outcome of a file hash calculation. A value class over a signed 32-bit number; fromInt
// falls back to UnspecifiedError (logged) for a number outside the table. Any thread.

#include <QString>

class FileHashCalculatorError
{
public:
    enum Value : qint32 {
        NoError = 0,
        NoSuchFileError = 1,
        FileReadError = 2,
        FileModifiedDuringProcessingError = 3,
        FileDeletedDuringProcessingError = 4,
        RangeIsOutOfBoundsError = 5,
        InterruptedError = 6,
        UnspecifiedError = 7,
    };

    constexpr FileHashCalculatorError(Value value = NoError) : m_value(value) {}

    static FileHashCalculatorError fromInt(int value);
    QString name() const;
    qint32 intValue() const { return m_value; }
    Value value() const { return static_cast<Value>(m_value); }

    friend bool operator==(FileHashCalculatorError l, FileHashCalculatorError r) { return l.m_value == r.m_value; }

private:
    qint32 m_value;
};
