#pragma once

// The attachment download task DAO the engine sees: every download task in memory after the first use,
// writes made through the SQL DAO first. Main thread only; no locks.

#include <storage/AttachmentDownloadTaskDao.h>

#include <storage_cache/impl/AttachmentTransferTaskMap.h>

#include <persistent_data_entities/AttachmentDownloadTask.h>

namespace storage_cache_impl
{
KORVEL_ATTACHMENT_TRANSFER_TASK_CACHE(Download);
}
