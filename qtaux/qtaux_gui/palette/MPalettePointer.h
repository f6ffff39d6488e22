#pragma once

// Attaches a palette to the subtree of its parent object (MPalette::of finds it there) and dies
// with that parent. The palette is not owned. GUI thread.

#include <QObject>

class MPalette;

class MPalettePointer : public QObject
{
    Q_OBJECT

public:
    MPalettePointer(MPalette* palette, QObject* parent);

    MPalette* palette() const { return m_palette; }

private:
    MPalette* m_palette;
};
