/*
 * Hides the concrete style behind create(), so callers depend on MStyle alone.
 */
#include <qtaux_gui/style/MStyle.h>

#include <qtaux_gui/style/impl/MStyleImpl.h>

MStyle::MStyle(QStyle* baseStyle) : QProxyStyle(baseStyle) {}

MStyle::~MStyle() = default;

MStyle* MStyle::create(QStyle* baseStyle)
{
    return new mstyle_impl::MStyleImpl(baseStyle);
}
