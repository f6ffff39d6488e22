#pragma once

// What the incremental synchronisation messages of text messages and attachments share: the page
// size a request gets when its list leaves it out, and the room id -> checksum map of the summary
// answers. The byte forms are NetworkMessageUtil's; bytes that do not read (after the reader's own
// line) make the message wrong. Stateless; any thread.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/EntityPageList.h>

#include <QByteArray>
#include <QMap>
#include <QStringList>

namespace client_server_protocol
{
inline constexpr qint32 kDefaultEntitiesPerPage = 10;

using RoomChecksums = QMap<qint64, QByteArray>;

namespace message_fields
{
// NetworkMessageUtil's byte form of a page list or an id -> last-modified map.
using UtilForm = Serialized<client_server_protocol_impl::NetworkMessageUtil>;

// A room id -> checksum map in NetworkMessageUtil's form, shown as {5:0a1b, 7:ff}.
struct ChecksumMap : UtilForm
{
    static void show(ToStringBuilder& builder, const char* label, const RoomChecksums& checksums)
    {
        QStringList entries;
        for (auto it = checksums.cbegin(); it != checksums.cend(); ++it)
            entries.append(QString::number(it.key()) + u':' + QString::fromLatin1(it.value().toHex()));
        builder.add(QString::fromLatin1(label), u'{' + entries.join(QStringLiteral(", ")) + u'}');
    }
};
}

using message_fields::UtilForm;
}
