/*
 * Sets the QObject parent; with null, the creator must delete the engine.
 */
#include <engine/UserSessionSnapshotEngine.h>

UserSessionSnapshotEngine::UserSessionSnapshotEngine(QObject* parent) : QObject(parent)
{
}
