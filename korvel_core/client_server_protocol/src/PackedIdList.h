#pragma once

// The packed id list of the fetch-by-id requests: consecutive 8-byte little-endian signed ids, no
// count and no header. Reading takes the whole 8-byte ids from the start (1 to 7 trailing bytes are
// ignored), sorted and each once; writing gives 8 bytes per id of the set. Empty bytes are the empty
// list. Reads outside bytes; never fails. Stateless: any thread.

#include <persistent_data_entities/FlatSet.h>

#include <QByteArray>

namespace client_server_protocol
{
FlatSet<qint64> packedIdsFromByteArray(const QByteArray& bytes);
QByteArray packedIdsToByteArray(const FlatSet<qint64>& ids);
}
