/*
 * Passes the parent to QObject, so a non-null parent deletes the storage.
 */
#include <storage/Storage.h>

Storage::Storage(QObject* parent) : QObject(parent)
{
}
