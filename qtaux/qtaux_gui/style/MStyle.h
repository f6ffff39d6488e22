#pragma once
// The kit's look as the application style: a proxy over the previous style that hands chosen
// controls to per-control drawers, draws arrows, flat bevels and three standard icons from the
// kit's glyphs, and gives sliders and menu items their own geometry. Everything else is the base
// style's. GUI thread.
#include <QProxyStyle>

class MStyle : public QProxyStyle
{
public:
    // Takes ownership of baseStyle, whose proxy() becomes the new style.
    static MStyle* create(QStyle* baseStyle);
    ~MStyle() override;

protected:
    explicit MStyle(QStyle* baseStyle);
};
