/*
 * Takes over the room ids unchecked and unsorted, and renders them as text under the class name.
 */
#include "IntercomPeers.h"

#include <qtaux_core/prime/ToStringBuilder.h>

IntercomPeers::IntercomPeers(const QList<qint64>& roomIds)
    : m_roomIds(roomIds)
{
}

QString IntercomPeers::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.appendInt64List("m_roomIds", m_roomIds);
    return builder.toString();
}
