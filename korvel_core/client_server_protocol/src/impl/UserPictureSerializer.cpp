/*
 * Converts one user picture to and from five positional elements, with the image bytes carried
 * unchanged. Reader and writer mirror each other, so a field added to one needs the same place in
 * the other.
 */
#include "UserPictureSerializer.h"

#include "EntityForm.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol_impl
{
bool UserPictureSerializer::fromByteArray(const QByteArray& bytes, UserPicture* picture)
{
    return readEntity(bytes, picture, [](ArgReader& reader) {
        const qint64 userId = reader.readInt64();
        const QByteArray imageData = reader.readByteArray();
        // The call has to stay although its result is dropped: it moves the reader past this
        // element, and without it the creation time would be read from the properties' place.
        reader.readByteArray(); // the properties, which have nothing to read yet
        const qint64 createdUtcMillis = reader.readInt64();
        const qint64 lastModifiedUtcMillis = reader.readInt64();
        return [=] {
            return UserPicture(userId, imageData, UserPictureProperties(), createdUtcMillis, lastModifiedUtcMillis);
        };
    });
}

QByteArray UserPictureSerializer::toByteArray(const UserPicture& picture)
{
    if (picture.isNull())
        return QByteArray();
    ArgList args;
    args.append(picture.userId());
    args.append(picture.imageData());
    args.append(picture.properties().toByteArray());
    args.append(picture.createdUtcMillis());
    args.append(picture.lastModifiedUtcMillis());
    return args.toByteArray();
}
}
