/*
 * Builds the text from the flag first, so a reason held by a granted permission is left out.
 */
#include "Permission.h"

QString Permission::toString() const
{
    QString text = QStringLiteral("Permission ") + (isGranted ? QStringLiteral("granted") : QStringLiteral("denied"));
    if (!isGranted && !denialReason.isEmpty())
        text += QStringLiteral(": ") + denialReason;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}
