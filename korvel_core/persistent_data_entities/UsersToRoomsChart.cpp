/*
 * Computes a chart's checksum and its short debug text. checksum() writes the null flag, the
 * target user, both maps and the memberships into a ChecksumFeed, which collects the bytes in a
 * buffer and passes them to SHA-1 block by block. The single appends only grow the buffer, so
 * whoever writes records must call flushWhenFull() between them, as appendPairs() does for its own
 * pairs, and take result() last.
 */
#include "UsersToRoomsChart.h"

#include <qtaux_core/prime/ByteArrayUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

#include <QCryptographicHash>

namespace
{
// Hands the canonical bytes to the hash in blocks, so a chart of any size needs little memory.
class ChecksumFeed
{
public:
    // The size check follows each record, so the buffer can pass BlockSize by what was written
    // since the last check. The extra 1024 bytes absorb that without a reallocation; a longer
    // record merely makes the buffer grow.
    ChecksumFeed() { m_buffer.reserve(BlockSize + 1024); }

    void appendInt8(qint8 value) { ByteArrayUtil::appendInt8(m_buffer, value); }
    void appendInt64(qint64 value) { ByteArrayUtil::appendInt64(m_buffer, value); }
    void appendByteArray(const QByteArray& bytes) { ByteArrayUtil::appendByteArray(m_buffer, bytes); }

    void appendPairs(const UsersToRoomsChart::LastModifiedById& pairs)
    {
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
            appendInt64(it.key());
            appendInt64(it.value());
            flushWhenFull();
        }
    }

    void flushWhenFull()
    {
        if (m_buffer.size() >= BlockSize)
            flush();
    }

    QByteArray result()
    {
        // The bytes gathered since the last full block are not hashed yet; without this flush the
        // end of the chart, or the whole of a small one, would be missing from the checksum.
        flush();
        return m_hash.result();
    }

private:
    static constexpr qsizetype BlockSize = 64 * 1024;

    void flush()
    {
        m_hash.addData(m_buffer);
        m_buffer.truncate(0); // keeps the block allocated
    }

    QCryptographicHash m_hash{QCryptographicHash::Sha1};
    QByteArray m_buffer;
};
}

UsersToRoomsChart::UsersToRoomsChart(qint64 targetUserId,
                                     const LastModifiedById& userIdToLastModifiedPairs,
                                     const LastModifiedById& roomIdToLastModifiedPairs,
                                     const QList<UserToRoomRelation>& userToRoomRelations)
    : m_isNull(false)
    , m_targetUserId(targetUserId)
    , m_userIdToLastModifiedPairs(userIdToLastModifiedPairs)
    , m_roomIdToLastModifiedPairs(roomIdToLastModifiedPairs)
    , m_userToRoomRelations(userToRoomRelations)
{
}

QByteArray UsersToRoomsChart::checksum() const
{
    ChecksumFeed feed;
    feed.appendInt8(m_isNull ? 1 : 0);
    feed.appendInt64(m_targetUserId);
    feed.appendPairs(m_userIdToLastModifiedPairs);
    feed.appendPairs(m_roomIdToLastModifiedPairs);
    // Most memberships carry equal properties (the defaults above all); comparing them costs far less
    // than writing their bytes again.
    UserToRoomRelationProperties lastProperties;
    // Must match lastProperties from the start: a first membership with default properties skips
    // the branch below and uses these bytes.
    QByteArray lastPropertiesBytes = lastProperties.toByteArray();
    for (const UserToRoomRelation& relation : m_userToRoomRelations) {
        // Compares with the preceding membership only. For properties A, A, B, A, with A not the
        // default, toByteArray() runs for the first A, for B and for the last A; the hashed bytes
        // are the same as if it ran each time.
        if (!(relation.properties() == lastProperties)) {
            lastProperties = relation.properties();
            lastPropertiesBytes = lastProperties.toByteArray();
        }
        feed.appendInt64(relation.userId());
        feed.appendInt64(relation.roomId());
        feed.appendByteArray(lastPropertiesBytes);
        feed.flushWhenFull();
    }
    return feed.result();
}

QString UsersToRoomsChart::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_targetUserId", m_targetUserId);
    builder.add("m_userIdToLastModifiedPairs.size()", m_userIdToLastModifiedPairs.size());
    builder.add("m_roomIdToLastModifiedPairs.size()", m_roomIdToLastModifiedPairs.size());
    builder.add("m_userToRoomRelations.size()", m_userToRoomRelations.size());
    return builder.toString();
}
