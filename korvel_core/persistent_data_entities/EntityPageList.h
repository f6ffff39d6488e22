#pragma once

// The pages of a last-modified map in the order they were cut, which is ascending id order.
// Folded into one checksum it is a room's summary checksum, which clients compare with their own.
// A plain list value (implicitly shared); copies may be read on several threads at once.

#include <persistent_data_entities/EntityPage.h>

#include <QList>
#include <QString>

class EntityPageList : public QList<EntityPage>
{
public:
    using QList<EntityPage>::QList;

    // SHA-1 (20 raw bytes) over the pages' checksums in list order; the id bounds are not hashed.
    QByteArray checksum() const;

    // EntityPageList[{1-50:0aff}, ...]: first id, last id and the checksum in lower-case hex.
    QString toString() const;
};
