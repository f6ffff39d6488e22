/*
 * Declares the style object that Qt's drawing and measuring calls reach, with StyleDrawer objects
 * behind it for the painting. StyleDrawer has methods for complex controls, control elements and
 * primitives only, so sizes, hit tests, hints and icons have to be answered by this class or its
 * bases. The draw overrides are const while the drawers' methods are not; that works because the
 * list holds pointers to non-const drawers.
 */
#pragma once
// MStyle's implementation: the drawer list (searched in order) and the style's own overrides.
// GUI thread.
#include <qtaux_gui/style/MStyle.h>
#include <QList>

namespace mstyle_impl
{
class StyleDrawer;

class MStyleImpl : public MStyle
{
public:
    explicit MStyleImpl(QStyle* baseStyle);
    ~MStyleImpl() override;

    // Overriding this one overload hides the other polish overloads of the base class, which is
    // why the using declaration below brings them back.
    void polish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                     const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const override;

    using MStyle::polish;

private:
    void drawGlyphArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    // QList does not delete what its pointers refer to. StyleDrawer has a virtual destructor, so a
    // drawer can be deleted through this type.
    QList<StyleDrawer*> m_drawers;
};
}
