#pragma once

// The byte forms of the collections behind synchronisation and presence: id-to-bytes maps (room
// summary checksums), id-to-last-modified maps, entity pages, memberships, users-to-rooms charts and
// presence maps. Reads outside bytes.
//
// Forms, every integer little-endian:
// - id-to-bytes map: an ArgList of Int64 key and ByteArray value alternately, ascending keys.
// - id-to-last-modified map: packed 16-byte records (id, then time, 8 bytes each), ascending ids, no
//   header. A length that is not whole records is refused.
// - entity page: Int64 first id, Int64 last id, ByteArray checksum.
// - membership: Int64 userId, Int64 roomId, ByteArray properties; the null flag is not written.
// - page list, membership list: an ArgList of one ByteArray per entry, in list order.
// - users-to-rooms chart: Int64 target user id, then ByteArray elements holding the user map, the
//   room map (both id-to-last-modified) and the membership list.
// - presence map: packed 9-byte records (user id, then the status byte), ascending ids, no header.
// Pages, memberships and charts have no empty form: any value is written whole, and empty bytes are
// refused. Empty maps and lists are empty bytes.
//
// Readers write their target only on success, ignore elements after the last one they know, and log
// a refusal at Critical level as "Cannot create args", "Wrong args:" with the argument list, or
// "Invalid byteArray.length():" with the length; a list or chart logs its own line after the inner
// reader's. Of two entries with one key the later wins, except in the id-to-last-modified map, where
// the earlier does. The presence reader never fails. Stateless: any thread.

#include <persistent_data_entities/EntityPage.h>
#include <persistent_data_entities/EntityPageList.h>
#include <persistent_data_entities/PresenceStatus.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UsersToRoomsChart.h>
#include <qtaux_core/serialization/ArgList.h>

#include <QByteArray>
#include <QList>
#include <QMap>

namespace client_server_protocol_impl
{
class NetworkMessageUtil
{
public:
    NetworkMessageUtil() = delete;

    // The id-to-bytes map.
    static bool fromArgs(const ArgList& args, QMap<qint64, QByteArray>* map);
    static ArgList toArgs(const QMap<qint64, QByteArray>& map);
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, QByteArray>* map);
    static QByteArray toByteArray(const QMap<qint64, QByteArray>& map);

    // The id-to-last-modified map. Linear in the number of records when the ids ascend, as written.
    static bool fromByteArray(const QByteArray& bytes, QMap<qint64, qint64>* map);
    static QByteArray toByteArray(const QMap<qint64, qint64>& map);

    static bool fromByteArray(const QByteArray& bytes, EntityPage* page);
    static QByteArray toByteArray(const EntityPage& page);
    static bool fromByteArray(const QByteArray& bytes, EntityPageList* pages);
    static QByteArray toByteArray(const EntityPageList& pages);

    // A membership read is never null.
    static bool fromByteArray(const QByteArray& bytes, UserToRoomRelation* relation);
    static QByteArray toByteArray(const UserToRoomRelation& relation);
    static bool fromByteArray(const QByteArray& bytes, QList<UserToRoomRelation>* relations);
    static QByteArray toByteArray(const QList<UserToRoomRelation>& relations);

    // A chart read is never null; its memberships come sorted by user id, then room id, one per pair.
    // The writer writes the memberships in the chart's order, which is that order when the chart was
    // built from a UserToRoomRelationSet.
    static bool fromByteArray(const QByteArray& bytes, UsersToRoomsChart* chart);
    static QByteArray toByteArray(const UsersToRoomsChart& chart);

    // Whole records from the start; a shorter tail is ignored. An unknown status byte is logged by
    // PresenceStatus and read as "Undefined". Always true.
    static bool presenceStatusesFromByteArray(const QByteArray& bytes, QMap<qint64, PresenceStatus>* statuses);
    static QByteArray presenceStatusesToByteArray(const QMap<qint64, PresenceStatus>& statuses);
};
}
