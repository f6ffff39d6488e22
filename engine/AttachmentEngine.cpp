/*
 * Out-of-line constructor of the abstract attachment interface; it only passes the parent on to
 * QObject.
 */
#include <engine/AttachmentEngine.h>

AttachmentEngine::AttachmentEngine(QObject* parent) : QObject(parent)
{
}
