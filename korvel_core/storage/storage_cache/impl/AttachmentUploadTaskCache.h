#pragma once

// The attachment upload task DAO the engine sees: every upload task in memory after the first use,
// writes made through the SQL DAO first. Main thread only; no locks.

#include <storage/AttachmentUploadTaskDao.h>

#include <storage_cache/impl/AttachmentTransferTaskMap.h>

#include <persistent_data_entities/AttachmentUploadTask.h>

namespace storage_cache_impl
{
KORVEL_ATTACHMENT_TRANSFER_TASK_CACHE(Upload);
}
