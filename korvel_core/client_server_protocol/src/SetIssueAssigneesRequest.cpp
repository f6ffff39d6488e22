/*
 * Writes the assignee ids as one list argument and turns them back into a set when parsing. The
 * reader takes the arguments in sequence, so the order of the read calls must match the order of
 * the appends in toArgs.
 */
#include "SetIssueAssigneesRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
SetIssueAssigneesRequest SetIssueAssigneesRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 textMessageId = reader.readInt64();
    const QList<qint64> userIds = reader.readInt64List();
    // One check covers the three reads above, so their values must not be used before it.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::SetIssueAssigneesRequest, args);
        return SetIssueAssigneesRequest();
    }
    // The set drops repeats and order: ids 9, 4, 9 become 4, 9, and toArgs then sends just those
    // two.
    return SetIssueAssigneesRequest(requestId, textMessageId, FlatSet<qint64>(userIds));
}

ArgList SetIssueAssigneesRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_textMessageId);
    args.append(m_issueAssigneesUserIds.values());
    return args;
}

QString SetIssueAssigneesRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_textMessageId", m_textMessageId);
    builder.appendInt64List("m_issueAssigneesUserIds", m_issueAssigneesUserIds.values());
    return builder.toString();
}
}
