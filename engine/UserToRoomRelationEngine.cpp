/*
 * Registers the engine as a QObject child, deleted with its parent.
 */
#include <engine/UserToRoomRelationEngine.h>

UserToRoomRelationEngine::UserToRoomRelationEngine(QObject* parent) : QObject(parent)
{
}
