/*
 * Out-of-line constructor of the abstract download task interface; it only passes the parent on to
 * QObject.
 */
#include <engine/AttachmentDownloadTaskEngine.h>

AttachmentDownloadTaskEngine::AttachmentDownloadTaskEngine(QObject* parent) : QObject(parent)
{
}
