#pragma once

// The keyed form of the tagged value format: a map from a 16-bit key to one tagged value. Property
// records are stored this way, so a reader that knows fewer or more keys than were written still
// loads: a missing key, or one holding another type, gives the reader's default.
//
// Byte form: an ArgList with two elements per entry, in ascending signed key order: the key as Int16,
// then a ByteArray holding the bytes of a one-element ArgList with the value.
//
// Always holds: every stored value is a ready one-element ArgList, so a lookup does no parsing.
// A copyable value; copies share the map until one writes. One thread at a time per instance.

#include <qtaux_core/serialization/ArgList.h>

#include <QMap>

class ArgMap
{
public:
    ArgMap() = default;

    // All or nothing: on success the whole content of `*out` is replaced; on any fault `*out` is
    // untouched. Keys may come in any order; the last of a repeated key wins. Logs nothing.
    static bool fromByteArray(const QByteArray& bytes, ArgMap* out);

    QByteArray toByteArray() const;

    // Stores the value under `key`, replacing whatever the key held, of any type.
    void insert(qint16 key, bool value);
    void insert(qint16 key, qint8 value);
    void insert(qint16 key, qint32 value);
    void insert(qint16 key, qint64 value);
    void insert(qint16 key, const QList<qint64>& value);
    void insert(qint16 key, const QByteArray& value);
    void insert(qint16 key, const QString& value);
    void insert(qint16 key, const QStringList& value);
    // A pointer (a C string above all) would silently become a Bool.
    template <typename T>
    void insert(qint16 key, const T*) = delete;

    // Whether `key` holds a value, of any type.
    bool contains(qint16 key) const { return m_map.contains(key); }

    // The value under `key` when its tag is exactly the requested type's; else `defaultValue`.
    bool value(qint16 key, bool defaultValue) const;
    qint8 value(qint16 key, qint8 defaultValue) const;
    qint32 value(qint16 key, qint32 defaultValue) const;
    qint64 value(qint16 key, qint64 defaultValue) const;
    QList<qint64> value(qint16 key, const QList<qint64>& defaultValue) const;
    QByteArray value(qint16 key, const QByteArray& defaultValue) const;
    QString value(qint16 key, const QString& defaultValue) const;
    QStringList value(qint16 key, const QStringList& defaultValue) const;

    // The same lookup: true and `*out` written, or false and `*out` untouched.
    bool value(qint16 key, bool* out) const;
    bool value(qint16 key, qint8* out) const;
    bool value(qint16 key, qint32* out) const;
    bool value(qint16 key, qint64* out) const;
    bool value(qint16 key, QList<qint64>* out) const;
    bool value(qint16 key, QByteArray* out) const;
    bool value(qint16 key, QString* out) const;
    bool value(qint16 key, QStringList* out) const;
    // Keeps a pointer of another type from turning into the bool default.
    template <typename T>
    bool value(qint16 key, T* out) const = delete;

    friend bool operator==(const ArgMap& a, const ArgMap& b) { return a.m_map == b.m_map; }
    friend bool operator!=(const ArgMap& a, const ArgMap& b) { return !(a == b); }

private:
    template <typename T>
    void insertValue(qint16 key, const T& value);
    template <typename T>
    bool lookup(qint16 key, T* out) const;
    template <typename T>
    T lookupOr(qint16 key, const T& defaultValue) const;

    QMap<qint16, ArgList> m_map;
};
