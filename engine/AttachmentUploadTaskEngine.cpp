/*
 * Out-of-line constructor of the abstract upload task interface; it only passes the parent on to
 * QObject.
 */
#include <engine/AttachmentUploadTaskEngine.h>

AttachmentUploadTaskEngine::AttachmentUploadTaskEngine(QObject* parent) : QObject(parent)
{
}
