/*
 * Declares the per-control painters that plug into StyleDrawer. A constructor hands the base style
 * down and fills the sets behind the handles queries; the draw overrides then receive the elements
 * registered there. Registration and overrides have to agree, because StyleDrawer's own draw
 * methods have empty bodies. The classes add no fields, so everything about the widget being
 * painted arrives with the call, and one drawer can serve many widgets.
 */
#pragma once
// The fifteen control drawers of MStyle, each with the elements it registers in its constructor.
// They paint in the colours of the MPalette governing the widget and leave text to the base style.
// GUI thread.
#include <qtaux_gui/style/impl/StyleDrawer.h>

namespace mstyle_impl
{
// Has no drawPrimitive, so primitives that belong to a combo box cannot be registered here without
// adding that override.
class ComboBoxDrawer : public StyleDrawer
{
public:
    explicit ComboBoxDrawer(QStyle* baseStyle);
    void drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) override;
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) override;
};

class GroupBoxDrawer : public StyleDrawer
{
public:
    explicit GroupBoxDrawer(QStyle* baseStyle);
    void drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) override;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

class SpinBoxDrawer : public StyleDrawer
{
public:
    explicit SpinBoxDrawer(QStyle* baseStyle);
    void drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) override;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

class RadioButtonDrawer : public StyleDrawer
{
public:
    explicit RadioButtonDrawer(QStyle* baseStyle);
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) override;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

class LineEditDrawer : public StyleDrawer
{
public:
    explicit LineEditDrawer(QStyle* baseStyle);
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

// Takes control elements only. A primitive added to its sets would be claimed by
// handlesPrimitiveElement and then reach the empty inherited method, leaving it unpainted.
class PushButtonDrawer : public StyleDrawer
{
public:
    explicit PushButtonDrawer(QStyle* baseStyle);
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) override;
};

class CheckBoxDrawer : public StyleDrawer
{
public:
    explicit CheckBoxDrawer(QStyle* baseStyle);
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) override;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

// The two overrides depend on each other: drawControl calls drawPrimitive directly for the sort
// arrow and goes on using the same painter, so drawPrimitive must leave pen and antialiasing as it
// found them. Vertical headers go to the base style in both.
class HeaderDrawer : public StyleDrawer
{
public:
    explicit HeaderDrawer(QStyle* baseStyle);
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) override;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

// Paints items and the empty area separately, each with its own stretch of the bottom line, so a
// change to that line has to be made in both branches.
class MenuBarDrawer : public StyleDrawer
{
public:
    explicit MenuBarDrawer(QStyle* baseStyle);
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) override;
};

// Lays out icon, label, shortcut and submenu arrow itself, left to right, and mirrors them when
// painting. Check and radio marks are passed to the proxy style rather than drawn here.
class MenuDrawer : public StyleDrawer
{
public:
    explicit MenuDrawer(QStyle* baseStyle);
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) override;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

// One method paints the whole slider. Groove and handle rectangles come from the proxy style's
// subControlRect, so the geometry is decided there and only the colours, ticks and shapes here.
class SliderDrawer : public StyleDrawer
{
public:
    explicit SliderDrawer(QStyle* baseStyle);
    void drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) override;
};

class ViewItemDrawer : public StyleDrawer
{
public:
    explicit ViewItemDrawer(QStyle* baseStyle);
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

class FrameDrawer : public StyleDrawer
{
public:
    explicit FrameDrawer(QStyle* baseStyle);
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

class TabBarDrawer : public StyleDrawer
{
public:
    explicit TabBarDrawer(QStyle* baseStyle);
    void drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) override;
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

// Overrides drawPrimitive alone; the tabs themselves have a separate drawer in TabBarDrawer.
class TabWidgetDrawer : public StyleDrawer
{
public:
    explicit TabWidgetDrawer(QStyle* baseStyle);
    void drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) override;
};

}
