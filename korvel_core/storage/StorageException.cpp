/*
 * Keeps its own copies of both texts, so they outlive the scope that threw.
 */
#include <storage/StorageException.h>

StorageException::StorageException(const QString& where, const QString& what)
    : m_where(where), m_what(what)
{
}

QString StorageException::toString() const
{
    return QStringLiteral("StorageException at ") + m_where + QStringLiteral(" - ") + m_what;
}
