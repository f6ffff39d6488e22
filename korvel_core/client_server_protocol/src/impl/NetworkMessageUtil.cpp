/*
 * Converts the compound values of network messages to bytes and back: id maps, entity pages,
 * memberships, the users-to-rooms chart and presence statuses. Two layouts are in use: ArgLists,
 * nested where a value holds others, and packed fixed-size records for the last-modified and
 * presence maps. Readers collect into local values and assign the output at the end, so a refused
 * input leaves it as it was. The chart is built from the other overloads, so a change to the map
 * or membership bytes changes the chart too.
 */
#include "NetworkMessageUtil.h"

#include "EntityForms.h"

#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QDebug>
#include <QtEndian>

namespace client_server_protocol_impl
{
namespace
{
// An 8-byte id followed by an 8-byte time.
constexpr qsizetype kLastModifiedRecordSize = 16;
// An 8-byte id followed by one status byte, so keys after the first are not aligned; the endian
// helpers copy bytes and do not need them to be.
constexpr qsizetype kPresenceRecordSize = 9;

bool parseArgs(const QByteArray& bytes, ArgList* args)
{
    if (ArgList::fromByteArray(bytes, args))
        return true;
    qCritical() << "Cannot create args";
    return false;
}

// Returns false in every case, so that a caller can log and fail in one return statement.
bool refuse(const ArgList& args)
{
    qCritical() << "Wrong args:" << args.toString();
    return false;
}

// Packed records of the two packed maps, in key order and without a header: the key's 8 bytes, then
// what `writeValue` puts after them.
template <qsizetype recordSize, typename Map, typename WriteValue>
QByteArray packRecords(const Map& map, WriteValue writeValue)
{
    // The buffer starts uninitialized, so writeValue has to fill all recordSize - 8 bytes behind
    // the key; any it skips would go out with arbitrary content.
    QByteArray bytes(map.size() * recordSize, Qt::Uninitialized);
    char* record = bytes.data();
    for (auto it = map.cbegin(); it != map.cend(); ++it, record += recordSize) {
        qToLittleEndian<qint64>(it.key(), record);
        writeValue(it.value(), record + 8);
    }
    return bytes;
}

// The list form of pages and memberships, as EntityListForm.h writes it but with this class's log lines:
// each entry is read by `readOne`, which logs its own refusal before this reader logs the list.
template <typename Entry, typename ReadOne>
bool readList(const QByteArray& bytes, ReadOne readOne, QList<Entry>* out)
{
    // The whole list is parsed before the first entry is read, unlike readEntityList, which meets
    // a malformed element only on reaching it.
    ArgList args;
    if (!parseArgs(bytes, &args))
        return false;
    QList<Entry> entries;
    entries.reserve(args.count());
    for (qint64 i = 0; i < args.count(); ++i) {
        QByteArray entryBytes;
        Entry entry;
        // An entry that readOne refuses fails the whole list, and the entries read before it are
        // dropped.
        if (!args.read(i, &entryBytes) || !readOne(entryBytes, &entry))
            return refuse(args);
        entries.append(entry);
    }
    *out = entries;
    return true;
}
}

// ---- id-to-bytes map

bool NetworkMessageUtil::fromArgs(const ArgList& args, QMap<qint64, QByteArray>* map)
{
    // Keys and values alternate, so an odd count means a key without a value. With this check, i +
    // 1 is a valid index throughout the loop.
    if (args.count() % 2 != 0)
        return refuse(args);
    QMap<qint64, QByteArray> result;
    for (qint64 i = 0; i < args.count(); i += 2) {
        qint64 key = 0;
        QByteArray value;
        if (!args.read(i, &key) || !args.read(i + 1, &value))
            return refuse(args);
        // insert replaces, so the last value of a repeated key wins, whereas the last-modified map
        // below keeps the first.
        result.insert(key, value);
    }
    *map = result;
    return true;
}

ArgList NetworkMessageUtil::toArgs(const QMap<qint64, QByteArray>& map)
{
    ArgList args;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        args.append(it.key());
        args.append(it.value());
    }
    return args;
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, QMap<qint64, QByteArray>* map)
{
    ArgList args;
    return parseArgs(bytes, &args) && fromArgs(args, map);
}

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, QByteArray>& map)
{
    return toArgs(map).toByteArray();
}

// ---- id-to-last-modified map

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, QMap<qint64, qint64>* map)
{
    // Whole records only: a half record would shift every pair after it.
    if (bytes.size() % kLastModifiedRecordSize != 0) {
        qCritical() << "Invalid byteArray.length():" << bytes.size();
        return false;
    }
    QMap<qint64, qint64> result;
    const char* record = bytes.constData();
    const char* const end = record + bytes.size();
    // Holds the largest key so far. The starting 0 is not compared while the map is empty, so a
    // negative first id is handled as well.
    qint64 lastKey = 0;
    for (; record != end; record += kLastModifiedRecordSize) {
        const qint64 key = qFromLittleEndian<qint64>(record);
        const qint64 value = qFromLittleEndian<qint64>(record + 8);
        // Ascending ids, as written, go in at the end without a search; of a repeated id the first
        // record is kept.
        if (result.isEmpty() || key > lastKey) {
            // Keys 5, 9, 7, 9 take each path: 5 and 9 go in at the end, 7 is inserted by search
            // and leaves lastKey at 9, and the second 9 is skipped.
            result.insert(result.constEnd(), key, value);
            lastKey = key;
        } else if (!result.contains(key)) {
            result.insert(key, value);
        }
    }
    *map = result;
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const QMap<qint64, qint64>& map)
{
    return packRecords<kLastModifiedRecordSize>(map, [](qint64 time, char* at) { qToLittleEndian<qint64>(time, at); });
}

// ---- pages

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, EntityPage* page)
{
    return readForm<EntityPageForm>(bytes, page);
}

QByteArray NetworkMessageUtil::toByteArray(const EntityPage& page)
{
    return writeForm<EntityPageForm>(page);
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, EntityPageList* pages)
{
    QList<EntityPage> list;
    // fromByteArray is overloaded and cannot be passed as a template argument by name; the
    // lambda's parameter types pick the EntityPage overload.
    const auto readOne = [](const QByteArray& one, EntityPage* out) { return fromByteArray(one, out); };
    if (!readList(bytes, readOne, &list))
        return false;
    *pages = EntityPageList(list.cbegin(), list.cend());
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const EntityPageList& pages)
{
    // The entity type is named, not deduced, so the page list only has to convert to
    // QList<EntityPage>.
    return writeEntityList<EntityPage>(pages, [](const EntityPage& page) { return toByteArray(page); });
}

// ---- memberships

namespace
{
// Most members of a chart hold the same properties (the defaults above all), whose byte form costs far
// more than the ids: a run of equal properties is decoded, or encoded, once.
class PropertiesDecoder
{
public:
    // The reference points into the decoder and its value changes with the next different input,
    // so use or copy it before decoding again. Only the last input is remembered: A, A, B, A is
    // decoded three times.
    const UserToRoomRelationProperties& decode(const QByteArray& bytes)
    {
        // Without m_hasLast, empty bytes in the first call would equal the initial m_lastBytes and
        // return properties that were not decoded from them.
        if (!m_hasLast || bytes != m_lastBytes) {
            m_last = UserToRoomRelationProperties::fromByteArray(bytes);
            m_lastBytes = bytes;
            m_hasLast = true;
        }
        return m_last;
    }

private:
    QByteArray m_lastBytes;
    UserToRoomRelationProperties m_last;
    bool m_hasLast = false;
};

class PropertiesEncoder
{
public:
    const QByteArray& encode(const UserToRoomRelationProperties& properties)
    {
        // The flag serves the first call here too: properties equal to a default-constructed
        // m_last would otherwise return the empty initial bytes as their encoding.
        if (!m_hasLast || !(properties == m_last)) {
            m_lastBytes = properties.toByteArray();
            m_last = properties;
            m_hasLast = true;
        }
        return m_lastBytes;
    }

private:
    UserToRoomRelationProperties m_last;
    QByteArray m_lastBytes;
    bool m_hasLast = false;
};

bool readMembership(const QByteArray& bytes, PropertiesDecoder& decoder, UserToRoomRelation* relation)
{
    ArgList args;
    if (!parseArgs(bytes, &args))
        return false;
    qint64 userId = 0;
    qint64 roomId = 0;
    QByteArray properties;
    // User id, room id and properties are read by position, in the order writeMembership appends
    // them.
    if (!args.read(0, &userId) || !args.read(1, &roomId) || !args.read(2, &properties))
        return refuse(args);
    *relation = UserToRoomRelation(userId, roomId, decoder.decode(properties));
    return true;
}

QByteArray writeMembership(const UserToRoomRelation& relation, PropertiesEncoder& encoder)
{
    ArgList args;
    args.append(relation.userId());
    args.append(relation.roomId());
    args.append(encoder.encode(relation.properties()));
    return args.toByteArray();
}
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, UserToRoomRelation* relation)
{
    PropertiesDecoder decoder;
    return readMembership(bytes, decoder, relation);
}

QByteArray NetworkMessageUtil::toByteArray(const UserToRoomRelation& relation)
{
    PropertiesEncoder encoder;
    return writeMembership(relation, encoder);
}

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, QList<UserToRoomRelation>* relations)
{
    // One decoder serves the whole list, captured by reference so that a run of equal properties
    // carries over from entry to entry. Being local to the call, it needs no locking.
    PropertiesDecoder decoder;
    const auto readOne = [&](const QByteArray& one, UserToRoomRelation* out) {
        return readMembership(one, decoder, out);
    };
    return readList(bytes, readOne, relations);
}

QByteArray NetworkMessageUtil::toByteArray(const QList<UserToRoomRelation>& relations)
{
    // Shared by all entries of this call, for the same reason as the decoder in the reader.
    PropertiesEncoder encoder;
    return writeEntityList(relations,
                           [&](const UserToRoomRelation& relation) { return writeMembership(relation, encoder); });
}

// ---- users-to-rooms chart

bool NetworkMessageUtil::fromByteArray(const QByteArray& bytes, UsersToRoomsChart* chart)
{
    ArgList args;
    if (!parseArgs(bytes, &args))
        return false;
    qint64 targetUserId = 0;
    QByteArray userMapBytes;
    QByteArray roomMapBytes;
    QByteArray relationBytes;
    if (!args.read(0, &targetUserId) || !args.read(1, &userMapBytes) || !args.read(2, &roomMapBytes)
        || !args.read(3, &relationBytes))
        return refuse(args);
    QMap<qint64, qint64> userIdToLastModified;
    QMap<qint64, qint64> roomIdToLastModified;
    QList<UserToRoomRelation> relations;
    // The pointer type selects the reader: packed records for the two maps, an ArgList for the
    // memberships. An inner failure has logged its own line before refuse adds one for the chart.
    if (!fromByteArray(userMapBytes, &userIdToLastModified) || !fromByteArray(roomMapBytes, &roomIdToLastModified)
        || !fromByteArray(relationBytes, &relations))
        return refuse(args);
    *chart = UsersToRoomsChart(targetUserId, userIdToLastModified, roomIdToLastModified,
                               UserToRoomRelationSet(relations).list());
    return true;
}

QByteArray NetworkMessageUtil::toByteArray(const UsersToRoomsChart& chart)
{
    ArgList args;
    // The order matches the positions read above. An empty map still adds an element, of no bytes,
    // so the later ones keep their index.
    args.append(chart.targetUserId());
    args.append(toByteArray(chart.userIdToLastModifiedPairs()));
    args.append(toByteArray(chart.roomIdToLastModifiedPairs()));
    args.append(toByteArray(chart.userToRoomRelations()));
    return args.toByteArray();
}

// ---- presence map

bool NetworkMessageUtil::presenceStatusesFromByteArray(const QByteArray& bytes,
                                                       QMap<qint64, PresenceStatus>* statuses)
{
    QMap<qint64, PresenceStatus> result;
    // The division rounds down, so 20 bytes give two records and the last 2 bytes are not read.
    // The last-modified map refuses such a remainder instead.
    const qsizetype records = bytes.size() / kPresenceRecordSize;
    const char* record = bytes.constData();
    for (qsizetype i = 0; i < records; ++i, record += kPresenceRecordSize) {
        // The end hint costs nothing for ascending ids, and a repeated id takes the later status.
        result.insert(result.constEnd(), qFromLittleEndian<qint64>(record), PresenceStatus::fromInt(qint8(record[8])));
    }
    *statuses = result;
    return true;
}

QByteArray NetworkMessageUtil::presenceStatusesToByteArray(const QMap<qint64, PresenceStatus>& statuses)
{
    // The status takes a single byte and is read back as qint8, so a value returns unchanged only
    // within -128 to 127.
    return packRecords<kPresenceRecordSize>(statuses,
                                            [](PresenceStatus status, char* at) { *at = char(status.intValue()); });
}
}
