#pragma once

// The kit's compiled-in pictograms: black strokes in a 16 x 16 box, so they are grey and are
// recoloured wherever they are drawn. Each accessor loads its glyph once and keeps it to process
// exit; the first call is thread-safe.

#include <qtaux_gui/icons/SvgIcon.h>

class Glyphs
{
public:
    Glyphs() = delete;

    static const SvgIcon& arrowDown();
    static const SvgIcon& arrowLeft();
    static const SvgIcon& arrowRight();
    static const SvgIcon& arrowUp();
    static const SvgIcon& broom();
    static const SvgIcon& browseFiles();
    static const SvgIcon& information();
    static const SvgIcon& paperClip();
    static const SvgIcon& quit();
    static const SvgIcon& saveFile();
    static const SvgIcon& settings();
    static const SvgIcon& windowClose();
    static const SvgIcon& windowUndock();

    // The style's check mark, from its own resource folder.
    static const SvgIcon& checkMark();
};
