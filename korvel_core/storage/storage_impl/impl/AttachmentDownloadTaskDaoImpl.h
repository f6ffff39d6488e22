#pragma once

// The SQLite attachment download task DAO over the table ATTACHMENT_DOWNLOAD_TASK: at most one task per
// attachment (the attachment id is the key), holding the local file's path and the transfer's
// state.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement (a task for a missing attachment among them) is logged at critical level and
// thrown as StorageException; a missing row is never an error. A second task for the same attachment
// replaces the first; the select-all gives the tasks in the order the database returns them.

#include <storage/AttachmentDownloadTaskDao.h>

#include <storage_impl/impl/AttachmentTransferTaskTable.h>

namespace storage_impl
{
KORVEL_ATTACHMENT_TRANSFER_TASK_DAO_IMPL(Download);
}
