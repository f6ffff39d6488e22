#include "ArgType.h"

QString ArgType::name() const
{
    // Literals: handing one out costs no allocation, and debug texts ask for a name per element.
    static const QString kNames[] = {
#define QTAUX_ARG_TYPE_NAME(name, number, layout, Item, items, text) QStringLiteral(#name),
        QTAUX_ARG_TYPES(QTAUX_ARG_TYPE_NAME)
#undef QTAUX_ARG_TYPE_NAME
    };
    static_assert(std::size(kNames) == kCount);
    const int number = m_value;
    if (number < 0 || number >= int(std::size(kNames)))
        return QString::number(number);
    return kNames[number];
}
