#include "AttachmentFileStorage.h"

#include <attachment_file_storage/impl/AttachmentFileStorageImpl.h>

AttachmentFileStorage* AttachmentFileStorage::instance(KorvelServer* server)
{
    return attachment_file_storage_impl::AttachmentFileStorageImpl::instance(server);
}
