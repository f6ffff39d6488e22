/*
 * Hands the parent to QObject; a non-null parent then owns the engine.
 */
#include <engine/RoomEngine.h>

RoomEngine::RoomEngine(QObject* parent) : QObject(parent)
{
}
