/*
 * Builds the readable text of a range, deciding by the null flag and not by the bounds.
 */
#include <persistent_data_entities/EntityIdRange.h>

#include <qtaux_core/prime/FunctionName.h>
#include <qtaux_core/prime/StringUtil.h>

QString EntityIdRange::toString() const
{
    static const QString className = StringUtil::shortClassNameFromFullMethodName(KORVEL_FUNCTION_NAME);
    // A range built as (0, 0) is not null and prints 0..0.
    if (m_isNull)
        return className + QStringLiteral("[Null]");
    return className + QLatin1Char('[') + QString::number(m_first) + QStringLiteral("..")
        + QString::number(m_last) + QLatin1Char(']');
}
