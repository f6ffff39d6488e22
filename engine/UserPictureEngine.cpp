/*
 * Base construction only: the engine becomes a child of the parent.
 */
#include <engine/UserPictureEngine.h>

UserPictureEngine::UserPictureEngine(QObject* parent) : QObject(parent)
{
}
