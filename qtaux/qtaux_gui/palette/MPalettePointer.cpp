/*
 * Stores the palette and sets the object name that MPalette::of requires.
 */
#include <qtaux_gui/palette/MPalettePointer.h>

MPalettePointer::MPalettePointer(MPalette* palette, QObject* parent) : QObject(parent), m_palette(palette)
{
    setObjectName(QStringLiteral("MPalettePointer"));
}

#include "moc_MPalettePointer.cpp"
