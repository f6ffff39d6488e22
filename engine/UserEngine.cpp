/*
 * Constructor that only forwards the parent, making this engine its child.
 */
#include <engine/UserEngine.h>

UserEngine::UserEngine(QObject* parent) : QObject(parent)
{
}
