/*
 * Binds the upload task engine to its storage and gets its create, update, delete and lookup
 * bodies from the shared macro, expanded for Upload.
 */
#include <engine/impl/AttachmentUploadTaskEngineImpl.h>

#include <engine/Engine.h>
#include <engine/impl/AttachmentTaskOperations.h>

#include <storage/AttachmentUploadTaskDao.h>

#include <persistent_data_entities/AttachmentUploadTask.h>

namespace engine_impl
{
AttachmentUploadTaskEngineImpl::AttachmentUploadTaskEngineImpl(Storage* storage, Engine* engine)
    : AttachmentUploadTaskEngine(engine), m_storage(storage), m_engine(engine)
{
}

KORVEL_ATTACHMENT_TASK_OPERATIONS(Upload)
}

#include "moc_AttachmentUploadTaskEngineImpl.cpp"
