#pragma once

// What the server holds of a room's messages or attachments, as incremental sync sees it: for
// each entity id the time (UTC milliseconds) of the entity's last change, in ascending id order.
// Cut into checksummed pages it lets a client find the stretches where its copy differs.
// An ordered map value, implicitly shared: copies may be read on several threads at once (page
// lists are built on pool threads from copies); a map that is changed belongs to one thread.

#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityPageList.h>
#include <persistent_data_entities/FlatSet.h>

#include <QMap>
#include <QString>

class EntityIdToLastModifiedMap : public QMap<qint64, qint64>
{
public:
    using QMap<qint64, qint64>::QMap;
    EntityIdToLastModifiedMap() = default;
    EntityIdToLastModifiedMap(const QMap<qint64, qint64>& other) : QMap<qint64, qint64>(other) {}

    FlatSet<qint64> entityIds() const;

    // Pages of entitiesPerPage consecutive entries (the last one may be shorter, none is empty);
    // each page's checksum is the SHA-1 over its entries, each fed as the id and then the time,
    // 8 bytes each, signed little-endian. A count of 0 or less gives one page per entry. Client
    // and server must agree on these bytes exactly.
    EntityPageList toEntityPageList(qint64 entitiesPerPage) const;

    // The entries with first <= id <= last; the range's null flag is not consulted.
    EntityIdToLastModifiedMap entriesInRange(const EntityIdRange& range) const;

    // EntityIdToLastModifiedMap[3:100, 5:250]
    QString toString() const;
};
