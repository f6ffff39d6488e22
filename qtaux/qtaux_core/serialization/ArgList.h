#pragma once

// The system's binary value format: an ordered list of typed values, each a one-byte ArgType tag
// followed by its little-endian payload, kept in one byte array together with an index of where each
// element starts. Protocol messages and most stored blobs are ArgList bytes.
//
// Always holds: the index and the bytes agree (entry 0 is 0 when not empty, entries rise strictly,
// every element is well formed and ends where the next begins), whether the list was built by
// `append` or accepted by `fromByteArray`. Reads therefore never walk or re-check the bytes.
//
// A copyable value: copies share the index and the bytes, a write detaches. One thread at a time per
// instance; copies may go to other threads.

#include <qtaux_core/serialization/ArgType.h>

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>

class ArgList
{
public:
    // Nested lists deeper than this are refused by `fromByteArray`, so outside bytes cannot exhaust
    // the stack. A list nested deeper by `append` cannot be parsed back.
    static constexpr int kMaxNestingDepth = 64;

    ArgList() = default;

    qint64 count() const { return m_index.size(); }

    // One element at the end: tags Bool, Int8, Int16, UInt16, Int32, UInt32, Int64, Double,
    // Int16List, Int64List, ArgList (the other list's bytes, without its index), ByteArray,
    // String (UTF-8), StringList (UTF-8 per text) and Size.
    void append(bool value);
    void append(qint8 value);
    void append(qint16 value);
    void append(quint16 value);
    void append(qint32 value);
    void append(quint32 value);
    void append(qint64 value);
    void append(double value);
    void append(const QList<qint16>& value);
    void append(const QList<qint64>& value);
    void append(const ArgList& value);
    void append(const QByteArray& value);
    void append(const QString& value);
    void append(const QStringList& value);
    void append(const QSize& value);
    // A pointer (a C string above all) would silently become a Bool.
    template <typename T>
    void append(const T*) = delete;

    // True and `*out` written when `index` is in range and the element's tag is exactly the one of
    // the overload (no widening, no change of signedness); otherwise false and `*out` untouched.
    // A QByteArray read shares the list's storage: it is not '\0'-terminated, go by its size().
    bool read(qint64 index, bool* out) const;
    bool read(qint64 index, qint8* out) const;
    bool read(qint64 index, qint16* out) const;
    bool read(qint64 index, quint16* out) const;
    bool read(qint64 index, qint32* out) const;
    bool read(qint64 index, quint32* out) const;
    bool read(qint64 index, qint64* out) const;
    bool read(qint64 index, double* out) const;
    bool read(qint64 index, QList<qint16>* out) const;
    bool read(qint64 index, QList<qint32>* out) const;
    bool read(qint64 index, QList<quint32>* out) const;
    bool read(qint64 index, QList<qint64>* out) const;
    bool read(qint64 index, QList<quint64>* out) const;
    bool read(qint64 index, QList<float>* out) const;
    bool read(qint64 index, QList<double>* out) const;
    bool read(qint64 index, ArgList* out) const;
    bool read(qint64 index, QByteArray* out) const;
    bool read(qint64 index, QString* out) const;
    bool read(qint64 index, QStringList* out) const;
    bool read(qint64 index, QSize* out) const;

    // Checks and indexes outside bytes. All or nothing: on success `*out` holds `bytes` itself (shared,
    // not copied) and a fresh index; on any fault `*out` is untouched. Logs nothing.
    static bool fromByteArray(const QByteArray& bytes, ArgList* out);

    // The bytes themselves, shared.
    QByteArray toByteArray() const { return m_bytes; }

    // False and nothing changed for an index out of range.
    bool removeAt(qint64 index);
    bool removeLast();

    // "ArgList[Int32:-5, String[hello], Size[640, 480]]"
    QString toString() const;

    friend bool operator==(const ArgList& a, const ArgList& b)
    {
        // Not QList's ==: Qt 6.4 passes a null pointer to memcmp for empty lists.
        return a.m_bytes == b.m_bytes
            && std::equal(a.m_index.cbegin(), a.m_index.cend(), b.m_index.cbegin(), b.m_index.cend());
    }
    friend bool operator!=(const ArgList& a, const ArgList& b) { return !(a == b); }

private:
    template <typename T>
    void appendNumber(ArgType tag, T value);
    template <typename T>
    void appendNumbers(ArgType tag, const QList<T>& items);
    void appendBlob(ArgType tag, const char* data, qint64 size);
    template <typename T>
    bool readNumber(qint64 index, ArgType tag, T* out) const;
    template <typename T>
    bool readNumbers(qint64 index, ArgType tag, QList<T>* out) const;
    const char* element(qint64 index, ArgType tag) const;
    qint64 elementEnd(qint64 index) const;

    QList<qint64> m_index;
    QByteArray m_bytes;
};
