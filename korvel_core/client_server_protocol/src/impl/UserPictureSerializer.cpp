#include "UserPictureSerializer.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

namespace client_server_protocol_impl
{
bool UserPictureSerializer::fromByteArray(const QByteArray& bytes, UserPicture* picture)
{
    if (bytes.isEmpty()) {
        *picture = UserPicture();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 userId = reader.readInt64();
    const QByteArray imageData = reader.readByteArray();
    reader.readByteArray(); // the properties, which have nothing to read yet
    const qint64 createdUtcMillis = reader.readInt64();
    const qint64 lastModifiedUtcMillis = reader.readInt64();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *picture = UserPicture(userId, imageData, UserPictureProperties(), createdUtcMillis, lastModifiedUtcMillis);
    return true;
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
