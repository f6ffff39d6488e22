#include "AttachmentProperties.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgMap.h>

namespace
{
constexpr qint16 kHasThumbnailKey = 1;
}

QByteArray AttachmentProperties::toByteArray() const
{
    ArgMap map;
    map.insert(kHasThumbnailKey, m_hasThumbnail);
    return map.toByteArray();
}

AttachmentProperties AttachmentProperties::fromByteArray(const QByteArray& bytes)
{
    AttachmentProperties p;
    ArgMap map;
    if (ArgMap::fromByteArray(bytes, &map))
        p.m_hasThumbnail = map.value(kHasThumbnailKey, false);
    return p;
}

QString AttachmentProperties::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_hasThumbnail", m_hasThumbnail);
    return builder.toString();
}
