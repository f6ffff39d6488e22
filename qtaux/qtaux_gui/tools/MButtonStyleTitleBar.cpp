/*
 * Builds the one shared style on the first instance() call and returns that same object
 * afterwards.
 */
#include <qtaux_gui/tools/MButtonStyleTitleBar.h>

MButtonStyleTitleBar* MButtonStyleTitleBar::instance()
{
    static MButtonStyleTitleBar style;
    return &style;
}

#include "moc_MButtonStyleTitleBar.cpp"
