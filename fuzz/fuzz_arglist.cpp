// Outside bytes into ArgList::fromByteArray, then every read, the debug text and removal on what it
// accepted; the same bytes into ArgMap and ArgReader. Aborts when an accepted list breaks its own rules.
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgMap.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <cstdlib>

namespace
{
// Unlike assert(), this also works in builds with NDEBUG, and the fuzzer records the abort as a
// crash.
void require(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename T>
int readAs(const ArgList& list, qint64 index)
{
    T value{};
    return list.read(index, &value) ? 1 : 0;
}

// Goes one index past each end: a list of 3 is read at -1 to 3. Nested lists are walked the same
// way.
void readEveryElement(const ArgList& list)
{
    for (qint64 i = -1; i <= list.count(); ++i) {
        const int reads = readAs<bool>(list, i) + readAs<qint8>(list, i) + readAs<qint16>(list, i)
            + readAs<quint16>(list, i) + readAs<qint32>(list, i) + readAs<quint32>(list, i)
            + readAs<qint64>(list, i) + readAs<double>(list, i) + readAs<QList<qint16>>(list, i)
            + readAs<QList<qint32>>(list, i) + readAs<QList<quint32>>(list, i) + readAs<QList<qint64>>(list, i)
            + readAs<QList<quint64>>(list, i) + readAs<QList<float>>(list, i) + readAs<QList<double>>(list, i)
            + readAs<QByteArray>(list, i) + readAs<QString>(list, i) + readAs<QStringList>(list, i)
            + readAs<QSize>(list, i);
        // An element may answer to one type at most. Zero is allowed, as for an index out of range
        // or a nested list.
        require(reads <= 1);
        ArgList nested;
        if (list.read(i, &nested)) {
            require(reads == 0);
            readEveryElement(nested);
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ArgList list;
    if (ArgList::fromByteArray(bytes, &list)) {
        // Writing must give back the exact input, so accepting ignored trailing bytes or a second
        // encoding of the same value would abort here.
        require(list.toByteArray() == bytes);
        // Each element needs at least one byte of input.
        require(list.count() <= qint64(size));
        readEveryElement(list);
        (void)list.toString();
        ArgList again;
        require(ArgList::fromByteArray(list.toByteArray(), &again) && again == list);
        ArgList rest = list;
        // Takes out the middle element, index 2 of 5. With a single element the emptied list must
        // still survive the round trip.
        if (rest.removeAt(rest.count() / 2)) {
            ArgList parsedRest;
            require(ArgList::fromByteArray(rest.toByteArray(), &parsedRest) && parsedRest == rest);
        }
    } else {
        // A failed parse must not leave elements behind.
        require(list.count() == 0);
    }

    ArgMap map;
    if (ArgMap::fromByteArray(bytes, &map)) {
        ArgMap again;
        // Only the parsed maps are compared, not the bytes as for the list.
        require(ArgMap::fromByteArray(map.toByteArray(), &again) && again == map);
    }

    ArgReader reader(bytes);
    // Ends only when hasNext() turns false, so reads that stopped making progress on mismatched
    // types would show up as a hang.
    while (reader.hasNext()) {
        reader.readInt32();
        reader.readString();
        reader.readByteArray();
        reader.readInt64List();
    }
    (void)reader.toString();
    return 0;
}
