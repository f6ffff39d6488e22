/*
 * Gives this engine its QObject parent, whose destruction also deletes the engine.
 */
#include <engine/ServerPropertyEngine.h>

ServerPropertyEngine::ServerPropertyEngine(QObject* parent) : QObject(parent)
{
}
