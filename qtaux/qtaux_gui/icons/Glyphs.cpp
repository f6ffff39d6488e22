/*
 * Defines one accessor per pictogram through a macro, each with a function-local static that loads
 * its SVG from the compiled-in resources on first use. Loading first makes sure that the resource
 * files are registered, so the accessors can be called in any order.
 */
#include <qtaux_gui/icons/Glyphs.h>

#include <QString>

// The resource macros declare their functions in the enclosing namespace, so they run out here.
static void registerGlyphResources()
{
    // The static runs the registration once, however many glyphs are loaded. Resources linked in
    // from a static library need this explicit call, or their paths may not exist.
    static const bool registered = [] {
        Q_INIT_RESOURCE(qtaux_glyphs);
        Q_INIT_RESOURCE(mstyle_check_mark);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace
{
SvgIcon loadGlyph(const char* prefix, const char* name)
{
    registerGlyphResources();
    // A failed load gives a null icon, which the accessor then keeps to process exit without
    // trying again.
    return SvgIcon::fromFile(QLatin1String(prefix) + QLatin1String(name) + QLatin1String(".svg"));
}
}

// Each use creates its own function and therefore its own static icon.
#define KORVEL_GLYPH(accessor, prefix, name)                      \
    const SvgIcon& Glyphs::accessor()                             \
    {                                                             \
        static const SvgIcon icon = loadGlyph(prefix, name);      \
        return icon;                                              \
    }

// Accessor and file name are separate arguments because a file name need not be a C++ identifier,
// as with "check-mark" below.
KORVEL_GLYPH(arrowDown, ":/qtaux_glyphs_impl/", "arrowDown")
KORVEL_GLYPH(arrowLeft, ":/qtaux_glyphs_impl/", "arrowLeft")
KORVEL_GLYPH(arrowRight, ":/qtaux_glyphs_impl/", "arrowRight")
KORVEL_GLYPH(arrowUp, ":/qtaux_glyphs_impl/", "arrowUp")
KORVEL_GLYPH(broom, ":/qtaux_glyphs_impl/", "broom")
KORVEL_GLYPH(browseFiles, ":/qtaux_glyphs_impl/", "browseFiles")
KORVEL_GLYPH(information, ":/qtaux_glyphs_impl/", "information")
KORVEL_GLYPH(paperClip, ":/qtaux_glyphs_impl/", "paperClip")
KORVEL_GLYPH(quit, ":/qtaux_glyphs_impl/", "quit")
KORVEL_GLYPH(saveFile, ":/qtaux_glyphs_impl/", "saveFile")
KORVEL_GLYPH(settings, ":/qtaux_glyphs_impl/", "settings")
KORVEL_GLYPH(windowClose, ":/qtaux_glyphs_impl/", "windowClose")
KORVEL_GLYPH(windowUndock, ":/qtaux_glyphs_impl/", "windowUndock")
KORVEL_GLYPH(checkMark, ":/mstyle_impl/", "check-mark")

#undef KORVEL_GLYPH
