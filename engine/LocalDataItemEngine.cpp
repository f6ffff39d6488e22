/*
 * Out-of-line constructor of the abstract local data interface; it only passes the parent on to
 * QObject.
 */
#include <engine/LocalDataItemEngine.h>

LocalDataItemEngine::LocalDataItemEngine(QObject* parent) : QObject(parent)
{
}
