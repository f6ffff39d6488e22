#pragma once

// The row conversion shared by the upload and the download task DAOs, whose tables have the
// same three columns: ATTACHMENT_ID, FILE_PATH_NAME (NULL reads as an empty text) and STATE (an
// unexpected number is logged by the state's fromInt and replaced). The task is never null.

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
template <typename Task>
Task attachmentTransferTaskFromRow(const QSqlQuery& query)
{
    using State = decltype(Task().state());
    return Task(query.value(0).toLongLong(), query.value(1).toString(), State::fromInt(query.value(2).toInt()));
}
}
