#pragma once

// The answer to a UserThumbnailsRequest: a thumbnail per user id asked for. On the wire a count,
// then id and bytes pairs in ascending id. No error on the wire; never compressed. A count of 0 or
// less is an empty map, fewer pairs than counted make the list wrong, and of two pairs of one id
// the later one is kept.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <QMap>

namespace client_server_protocol
{
using UserThumbnails = QMap<qint64, QByteArray>;

namespace message_fields
{
// The count and the pairs, from `index` to the end of the list; shown by their number.
struct CountedPairs : ByCount<Plain>
{
    static bool read(const ArgList& args, qint64 index, UserThumbnails* out)
    {
        qint32 count = 0;
        bool ok = args.read(index, &count);
        UserThumbnails thumbnails;
        // The count comes from outside: the reads stop at the first missing pair, so a huge count
        // costs no more than the list holds.
        for (qint64 i = 0; ok && i < count; ++i) {
            qint64 userId = 0;
            QByteArray thumbnail;
            ok = args.read(index + 1 + 2 * i, &userId) && args.read(index + 2 + 2 * i, &thumbnail);
            if (ok)
                thumbnails.insert(userId, thumbnail);
        }
        if (ok)
            *out = thumbnails;
        return ok;
    }
    static void write(ArgList& args, const UserThumbnails& thumbnails)
    {
        args.append(qint32(thumbnails.size()));
        for (auto it = thumbnails.cbegin(); it != thumbnails.cend(); ++it) {
            args.append(it.key());
            args.append(it.value());
        }
    }
};
}

#define KORVEL_FIELDS_UserThumbnailsResponse(F) \
    F(UserThumbnails, userThumbnails, {}, CountedPairs)
KORVEL_RESULT_RESPONSE_CLASS(UserThumbnailsResponse)
}
