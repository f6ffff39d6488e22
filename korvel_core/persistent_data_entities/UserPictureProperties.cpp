#include "UserPictureProperties.h"

#include <qtaux_core/prime/ToStringBuilder.h>

QString UserPictureProperties::toString() const
{
    return ToStringBuilder(KORVEL_SHORT_CLASS_NAME).toString();
}
