#pragma once
// Draws the style elements one kind of control registered for. Called by MStyleImpl only, with the
// painter saved and antialiasing on. Calls "through the style" go to proxyStyle(), so they come
// back to the drawers; calls on m_baseStyle bypass them. GUI thread.
#include <QSet>
#include <QStyle>

namespace mstyle_impl
{
class StyleDrawer
{
public:
    explicit StyleDrawer(QStyle* baseStyle) : m_baseStyle(baseStyle) {}
    virtual ~StyleDrawer() = default;
    StyleDrawer(const StyleDrawer&) = delete;
    StyleDrawer& operator=(const StyleDrawer&) = delete;

    virtual void drawComplexControl(QStyle::ComplexControl, const QStyleOptionComplex*, QPainter*, const QWidget*) {}
    virtual void drawControl(QStyle::ControlElement, const QStyleOption*, QPainter*, const QWidget*) {}
    virtual void drawPrimitive(QStyle::PrimitiveElement, const QStyleOption*, QPainter*, const QWidget*) {}

    bool handlesComplexControl(int c) const { return m_complexControls.contains(c); }
    bool handlesControlElement(int e) const { return m_controlElements.contains(e); }
    bool handlesPrimitiveElement(int e) const { return m_primitiveElements.contains(e); }

    const QStyle* proxyStyle() const { return m_baseStyle->proxy(); }

protected:
    QStyle* m_baseStyle;
    QSet<int> m_complexControls;
    QSet<int> m_controlElements;
    QSet<int> m_primitiveElements;
};
}
