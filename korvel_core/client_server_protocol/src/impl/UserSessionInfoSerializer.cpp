/*
 * Converts session descriptions, singly or as lists, to and from four positional elements. Only
 * the session id's hash is handled here, as opaque bytes. The list functions repeat the single
 * form for each entry, so a change to the element order in the single reader and writer carries
 * over to lists.
 */
#include "UserSessionInfoSerializer.h"

#include "EntityForm.h"
#include "EntityListForm.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol_impl
{
bool UserSessionInfoSerializer::fromByteArray(const QByteArray& bytes, UserSessionInfo* info)
{
    return readEntity(bytes, info, [](ArgReader& reader) {
        const QByteArray userSessionIdHash = reader.readByteArray();
        const qint64 createdUtcInMillis = reader.readInt64();
        // Unsigned on both sides: an address whose first byte is 128 or more does not fit a
        // qint32.
        const quint32 clientIpV4Address = reader.readUInt32();
        const qint8 clientType = reader.readInt8();
        return [=] {
            return UserSessionInfo(userSessionIdHash, createdUtcInMillis, clientIpV4Address,
                                   ClientType::fromInt(clientType));
        };
    });
}

bool UserSessionInfoSerializer::fromByteArray(const QByteArray& bytes, UserSessionInfoList* infos)
{
    // Names the single-description overload for the list reader, which calls it once it has an
    // entry's bytes.
    const auto readOne = [](const QByteArray& one, UserSessionInfo* out) { return fromByteArray(one, out); };
    return readEntityList(bytes, readOne, infos);
}

QByteArray UserSessionInfoSerializer::toByteArray(const UserSessionInfo& info)
{
    if (info.isNull())
        return QByteArray();
    ArgList args;
    args.append(info.userSessionIdHash());
    args.append(info.userSessionCreatedUtcInMillis());
    args.append(info.clientIpV4Address());
    args.append(qint8(info.clientType().intValue()));
    return args.toByteArray();
}

QByteArray UserSessionInfoSerializer::toByteArray(const UserSessionInfoList& infos)
{
    return writeEntityList(infos, [](const UserSessionInfo& info) { return toByteArray(info); });
}
}
