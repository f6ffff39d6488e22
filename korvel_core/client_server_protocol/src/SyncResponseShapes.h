#pragma once

// The three answers of incremental synchronisation, shared by text messages and attachments: the
// summary checksum per room, the checksummed pages of one room's id-to-last-modified map, and the
// entries of that map within an id range. A class derives from its shape with itself, its catalogue
// value and its debug labels, and inherits the constructors:
//
//   class AttachmentPagesResponse
//       : public PagesResponse<AttachmentPagesResponse, NetworkMessageType::AttachmentPagesResponse,
//                              "m_attachmentPages.toString()">
//   {
//   public:
//       using PagesResponse::PagesResponse;
//   };
//   KORVEL_NETWORK_MESSAGE_CLASS(AttachmentPagesResponse)
//
// The shapes carry no error on the wire (their rows are NoWireError): the request id is followed by
//   SummaryChecksumsResponse    ByteArray room id -> checksum map      "m_roomIdToChecksumMap" {5:0a1b, 7:ff}
//   PagesResponse               Int64 room id, ByteArray page list     "m_roomId", label
//   IdToLastModifiedResponse    Int64 room id, Int64 first, Int64 last, ByteArray id -> last-modified map
//                                                                      "m_roomId", range label, map label
// The byte forms are NetworkMessageUtil's. A wrong list, or bytes that do not read (after the
// reader's own line), log "Wrong args:" and give the null message. The id range is rebuilt non-null
// from its bounds, so a null range goes out as 0, 0 and comes back as 0..0. The error-response
// constructor exists for the factories; that error stays in memory and is never written.
//
// Plain values; fromArgs keeps no state and may run on any thread.

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/MessageShapes.h>
#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/EntityPageList.h>
#include <qtaux_core/prime/ToStringBuilder.h>

#include <QByteArray>
#include <QMap>
#include <QStringList>

namespace client_server_protocol
{
template <typename Derived, NetworkMessageType::Value kType>
class SummaryChecksumsResponse : public Response
{
public:
    SummaryChecksumsResponse() : Response(kType) {}
    SummaryChecksumsResponse(int requestId, const ResponseError& error) : Response(kType, requestId, error) {}
    SummaryChecksumsResponse(int requestId, const QMap<qint64, QByteArray>& roomIdToChecksumMap)
        : Response(kType, requestId, ResponseError()), m_roomIdToChecksumMap(roomIdToChecksumMap)
    {
    }

    const QMap<qint64, QByteArray>& roomIdToChecksumMap() const { return m_roomIdToChecksumMap; }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        QByteArray bytes;
        QMap<qint64, QByteArray> map;
        if (!args.read(0, &requestId) || !args.read(1, &bytes)
            || !client_server_protocol_impl::NetworkMessageUtil::fromByteArray(bytes, &map)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, map);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(client_server_protocol_impl::NetworkMessageUtil::toByteArray(m_roomIdToChecksumMap));
        return args;
    }

    QString toString() const override
    {
        QStringList entries;
        for (auto it = m_roomIdToChecksumMap.cbegin(); it != m_roomIdToChecksumMap.cend(); ++it)
            entries.append(QString::number(it.key()) + u':' + QString::fromLatin1(it.value().toHex()));
        ToStringBuilder builder(type().name(), Response::toString());
        builder.add("m_roomIdToChecksumMap", u'{' + entries.join(QStringLiteral(", ")) + u'}');
        return builder.toString();
    }

private:
    QMap<qint64, QByteArray> m_roomIdToChecksumMap;
};

template <typename Derived, NetworkMessageType::Value kType, FieldLabel pagesLabel>
class PagesResponse : public Response
{
public:
    PagesResponse() : Response(kType) {}
    PagesResponse(int requestId, const ResponseError& error) : Response(kType, requestId, error) {}
    PagesResponse(int requestId, qint64 roomId, const EntityPageList& pages)
        : Response(kType, requestId, ResponseError()), m_roomId(roomId), m_pages(pages)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const EntityPageList& pages() const { return m_pages; }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        qint64 roomId = 0;
        QByteArray bytes;
        EntityPageList pages;
        if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &bytes)
            || !client_server_protocol_impl::NetworkMessageUtil::fromByteArray(bytes, &pages)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, roomId, pages);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_roomId);
        args.append(client_server_protocol_impl::NetworkMessageUtil::toByteArray(m_pages));
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name(), Response::toString());
        builder.add("m_roomId", m_roomId);
        builder.add(QString::fromLatin1(pagesLabel.text), m_pages.toString());
        return builder.toString();
    }

private:
    qint64 m_roomId = 0;
    EntityPageList m_pages;
};

template <typename Derived, NetworkMessageType::Value kType, FieldLabel rangeLabel, FieldLabel mapLabel>
class IdToLastModifiedResponse : public Response
{
public:
    IdToLastModifiedResponse() : Response(kType) {}
    IdToLastModifiedResponse(int requestId, const ResponseError& error) : Response(kType, requestId, error) {}
    IdToLastModifiedResponse(int requestId, qint64 roomId, const EntityIdRange& requestedIdRange,
                             const EntityIdToLastModifiedMap& idToLastModifiedMap)
        : Response(kType, requestId, ResponseError())
        , m_roomId(roomId)
        , m_requestedIdRange(requestedIdRange)
        , m_idToLastModifiedMap(idToLastModifiedMap)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange& requestedIdRange() const { return m_requestedIdRange; }
    const EntityIdToLastModifiedMap& idToLastModifiedMap() const { return m_idToLastModifiedMap; }

    static Derived fromArgs(const ArgList& args)
    {
        qint32 requestId = 0;
        qint64 roomId = 0;
        qint64 first = 0;
        qint64 last = 0;
        QByteArray bytes;
        EntityIdToLastModifiedMap map;
        if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &first) || !args.read(3, &last)
            || !args.read(4, &bytes) || !client_server_protocol_impl::NetworkMessageUtil::fromByteArray(bytes, &map)) {
            logWrongArgs(kType, args);
            return Derived();
        }
        return Derived(requestId, roomId, EntityIdRange(first, last), map);
    }

    ArgList toArgs() const override
    {
        ArgList args;
        args.append(qint32(requestId()));
        args.append(m_roomId);
        args.append(m_requestedIdRange.first());
        args.append(m_requestedIdRange.last());
        args.append(client_server_protocol_impl::NetworkMessageUtil::toByteArray(m_idToLastModifiedMap));
        return args;
    }

    QString toString() const override
    {
        ToStringBuilder builder(type().name(), Response::toString());
        builder.add("m_roomId", m_roomId);
        builder.add(QString::fromLatin1(rangeLabel.text), m_requestedIdRange.toString());
        builder.add(QString::fromLatin1(mapLabel.text), m_idToLastModifiedMap.toString());
        return builder.toString();
    }

private:
    qint64 m_roomId = 0;
    EntityIdRange m_requestedIdRange;
    EntityIdToLastModifiedMap m_idToLastModifiedMap;
};
}
