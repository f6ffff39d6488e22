// Parses outside bytes (fromByteArray), on top of ArgList's checks.
#include "ArgMap.h"

// Works on two levels: the outer list gives key and blob pairs, then each blob is parsed again as
// a list of its own. Entries gather in a local map, so a fault in the last pair still leaves `out`
// as it was.
bool ArgMap::fromByteArray(const QByteArray& bytes, ArgMap* out)
{
    ArgList list;
    // Empty bytes parse as a list of no elements and give an empty map. Three elements would leave
    // a key without its value and are refused.
    if (!ArgList::fromByteArray(bytes, &list) || list.count() % 2 != 0)
        return false;
    QMap<qint16, ArgList> map;
    for (qint64 i = 0; i < list.count(); i += 2) {
        qint16 key = 0;
        QByteArray valueBytes;
        ArgList value;
        // Exactly one element is required because lookups read index 0 and nothing else. Its type
        // is not checked: a Size, which no `value` overload returns, is kept and written back by
        // toByteArray. The blob is a slice of `bytes`, so a stored value keeps that whole storage
        // alive.
        if (!list.read(i, &key) || !list.read(i + 1, &valueBytes)
            || !ArgList::fromByteArray(valueBytes, &value) || value.count() != 1)
            return false;
        map.insert(key, value);
    }
    out->m_map = std::move(map);
    return true;
}

QByteArray ArgMap::toByteArray() const
{
    ArgList list;
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it) {
        list.append(it.key());
        // Passing the bytes picks the ByteArray tag, which fromByteArray demands; appending the
        // ArgList itself would write the ArgList tag and fail there. An Int32 value takes 3 bytes
        // for the key and 5 + 5 for the blob, 13 in all.
        list.append(it.value().toByteArray());
    }
    return list.toByteArray();
}

template <typename T>
void ArgMap::insertValue(qint16 key, const T& value)
{
    // A fresh list each time, since appending to the stored one would leave the old value at index
    // 0. T selects the tag, so a value inserted as qint32 is not found by a qint64 lookup.
    ArgList list;
    list.append(value);
    m_map.insert(key, list);
}

template <typename T>
bool ArgMap::lookup(qint16 key, T* out) const
{
    const auto it = m_map.constFind(key);
    return it != m_map.cend() && it.value().read(0, out);
}

template <typename T>
T ArgMap::lookupOr(qint16 key, const T& defaultValue) const
{
    T result = defaultValue;
    // The result can be ignored: a failed lookup leaves `result` holding the default.
    lookup(key, &result);
    return result;
}

void ArgMap::insert(qint16 key, bool value) { insertValue(key, value); }
void ArgMap::insert(qint16 key, qint8 value) { insertValue(key, value); }
void ArgMap::insert(qint16 key, qint32 value) { insertValue(key, value); }
void ArgMap::insert(qint16 key, qint64 value) { insertValue(key, value); }
void ArgMap::insert(qint16 key, const QList<qint64>& value) { insertValue(key, value); }
void ArgMap::insert(qint16 key, const QByteArray& value) { insertValue(key, value); }
void ArgMap::insert(qint16 key, const QString& value) { insertValue(key, value); }
void ArgMap::insert(qint16 key, const QStringList& value) { insertValue(key, value); }

bool ArgMap::value(qint16 key, bool defaultValue) const { return lookupOr(key, defaultValue); }
qint8 ArgMap::value(qint16 key, qint8 defaultValue) const { return lookupOr(key, defaultValue); }
qint32 ArgMap::value(qint16 key, qint32 defaultValue) const { return lookupOr(key, defaultValue); }
qint64 ArgMap::value(qint16 key, qint64 defaultValue) const { return lookupOr(key, defaultValue); }

QList<qint64> ArgMap::value(qint16 key, const QList<qint64>& defaultValue) const
{
    return lookupOr(key, defaultValue);
}

QByteArray ArgMap::value(qint16 key, const QByteArray& defaultValue) const
{
    return lookupOr(key, defaultValue);
}

QString ArgMap::value(qint16 key, const QString& defaultValue) const
{
    return lookupOr(key, defaultValue);
}

QStringList ArgMap::value(qint16 key, const QStringList& defaultValue) const
{
    return lookupOr(key, defaultValue);
}

// The returned bool says whether the value was found: a stored false returns true and sets `*out`
// to false.
bool ArgMap::value(qint16 key, bool* out) const { return lookup(key, out); }
bool ArgMap::value(qint16 key, qint8* out) const { return lookup(key, out); }
bool ArgMap::value(qint16 key, qint32* out) const { return lookup(key, out); }
bool ArgMap::value(qint16 key, qint64* out) const { return lookup(key, out); }
bool ArgMap::value(qint16 key, QList<qint64>* out) const { return lookup(key, out); }
bool ArgMap::value(qint16 key, QByteArray* out) const { return lookup(key, out); }
bool ArgMap::value(qint16 key, QString* out) const { return lookup(key, out); }
bool ArgMap::value(qint16 key, QStringList* out) const { return lookup(key, out); }
