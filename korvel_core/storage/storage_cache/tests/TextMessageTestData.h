#pragma once

// Builders of the text messages the text message cache tests store, and the SQL texts by which
// they count the database reads of the cache. Test thread only.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/IssueStatus.h>
#include <persistent_data_entities/TextMessage.h>

#include <QList>
#include <QString>

namespace storage_test
{
class SqlStatementLog;

// The statements by which the SQL text message DAO computes what the member caches hold.
extern const QString UnreadSummarySql;
extern const QString DiscussionChartSql;
extern const QString IssueChartSql;
extern const QString LastModifiedMapSql;
extern const QString FindTextMessageSql;
extern const QString AuthorsSql;

// How many logged statements start with the text (the driver names bound values :0, :1, ...).
int countStarting(const SqlStatementLog& log, const QString& prefix);

// A top-level message created and last modified at the time, otherwise as storage_test::textMessage.
TextMessage message(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 lastModifiedUtcMillis = 1000);
// An issue of the status with these assignees, otherwise as storage_test::textMessage.
TextMessage issue(qint64 textMessageId, qint64 userId, qint64 roomId, IssueStatus issueStatus,
                  const FlatSet<qint64>& assignees = {});
// The message with these readers (and no others), each at the given time.
TextMessage readBy(TextMessage textMessage, const QList<qint64>& userIds, qint64 readUtcMillis = 5000);
// The message moved to another room and parent.
TextMessage movedTo(TextMessage textMessage, qint64 roomId, qint64 parentTextMessageId);
}
