#pragma once

// The four steps of incremental synchronisation asked for by a client, shared by text messages and
// attachments. A class derives from its shape with itself, its catalogue value and its debug labels
// and inherits the constructors (see SyncResponseShapes.h for the form). Read by index:
//   SummaryChecksumsRequest  [Int32 request id, Int32 page size?]
//   PagesRequest             [Int32 request id, Int64 room id, Int32 page size?]
//   IdRangeRequest           [Int32 request id, Int64 room id, Int64 first, Int64 last]
//   PackedIdsRequest         [Int32 request id, ByteArray packed ids (PackedIdList.h)]
// The page size is read only from a list of exactly the length that holds it, else it is 10 (a
// longer list leaves it unread); the null message holds 0. The id range is built non-null from its
// bounds as they come (50..20 stays 50..20) and written with its stored bounds (0, 0 when null).
// Page sizes come from the client: 0 and negative values parse, and the engine guards them.
//
// Plain values; fromArgs keeps no state and may run on any thread.

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/PackedIdList.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/FlatSet.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
inline constexpr qint32 kDefaultEntitiesPerPage = 10;

template <typename Derived, NetworkMessageType::Value kType, FieldLabel nullLabel, FieldLabel pageSizeLabel>
class SummaryChecksumsRequest : public Request
{
public:
    SummaryChecksumsRequest() : Request(kType) {}
    SummaryChecksumsRequest(int requestId, qint32 entitiesPerPage) : Request(kType, requestId), m_entitiesPerPage(entitiesPerPage) {}

    qint32 entitiesPerPage() const { return m_entitiesPerPage; }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        qint32 entitiesPerPage = kDefaultEntitiesPerPage;
        if (!args.read(0, &requestId) || (args.count() == 2 && !args.read(1, &entitiesPerPage))) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, entitiesPerPage);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_entitiesPerPage);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        addNullEntry(builder, nullLabel.text, isNull());
        builder.add("requestId()", requestId());
        builder.add(QString::fromLatin1(pageSizeLabel.text), m_entitiesPerPage);
        return builder.toString();
    }

private:
    qint32 m_entitiesPerPage = 0;
};

template <typename Derived, NetworkMessageType::Value kType, FieldLabel nullLabel, FieldLabel pageSizeLabel>
class PagesRequest : public Request
{
public:
    PagesRequest() : Request(kType) {}
    PagesRequest(int requestId, qint64 roomId, qint32 entitiesPerPage)
        : Request(kType, requestId), m_roomId(roomId), m_entitiesPerPage(entitiesPerPage)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint32 entitiesPerPage() const { return m_entitiesPerPage; }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        qint64 roomId = 0;
        qint32 entitiesPerPage = kDefaultEntitiesPerPage;
        if (!args.read(0, &requestId) || !args.read(1, &roomId)
            || (args.count() == 3 && !args.read(2, &entitiesPerPage))) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, roomId, entitiesPerPage);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_roomId);
        args.append(m_entitiesPerPage);
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        addNullEntry(builder, nullLabel.text, isNull());
        builder.add("requestId()", requestId());
        builder.add("m_roomId", m_roomId);
        builder.add(QString::fromLatin1(pageSizeLabel.text), m_entitiesPerPage);
        return builder.toString();
    }

private:
    qint64 m_roomId = 0;
    qint32 m_entitiesPerPage = 0;
};

template <typename Derived, NetworkMessageType::Value kType, FieldLabel rangeLabel>
class IdRangeRequest : public Request
{
public:
    IdRangeRequest() : Request(kType) {}
    IdRangeRequest(int requestId, qint64 roomId, const EntityIdRange& idRange)
        : Request(kType, requestId), m_roomId(roomId), m_idRange(idRange)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange& idRange() const { return m_idRange; }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        qint64 roomId = 0;
        qint64 first = 0;
        qint64 last = 0;
        if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &first) || !args.read(3, &last)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, roomId, EntityIdRange(first, last));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_roomId);
        args.append(m_idRange.first());
        args.append(m_idRange.last());
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("m_isNull", isNull());
        builder.add("requestId()", requestId());
        builder.add("m_roomId", m_roomId);
        builder.add(QString::fromLatin1(rangeLabel.text), m_idRange.toString());
        return builder.toString();
    }

private:
    qint64 m_roomId = 0;
    EntityIdRange m_idRange;
};

template <typename Derived, NetworkMessageType::Value kType, FieldLabel idsLabel>
class PackedIdsRequest : public Request
{
public:
    PackedIdsRequest() : Request(kType) {}
    PackedIdsRequest(int requestId, const FlatSet<qint64>& ids) : Request(kType, requestId), m_ids(ids) {}

    const FlatSet<qint64>& ids() const { return m_ids; }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        QByteArray bytes;
        if (!args.read(0, &requestId) || !args.read(1, &bytes)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, packedIdsFromByteArray(bytes));
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(packedIdsToByteArray(m_ids));
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name());
        builder.add("m_isNull", isNull());
        builder.add("requestId()", requestId());
        builder.add(QString::fromLatin1(idsLabel.text), m_ids.size());
        return builder.toString();
    }

private:
    FlatSet<qint64> m_ids;
};
}
