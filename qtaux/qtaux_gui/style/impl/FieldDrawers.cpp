// Frames, fields, indicators, buttons, item views and tabs.
#include <qtaux_gui/style/impl/DrawerUtil.h>
#include <qtaux_gui/style/impl/StyleDrawers.h>

#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/misc/PaintUtil.h>
#include <qtaux_gui/palette/ColorFilter.h>

#include <QAbstractSpinBox>
#include <QCursor>
#include <QListWidget>
#include <QMetaEnum>
#include <QPainterPath>

#include <cmath>

namespace mstyle_impl
{
// Renders the glyph at device resolution and then sets the ratio, so it still draws at the logical
// size. A 14x14 mark at a ratio of 1.5 becomes a 21x21 image that covers 14x14.
QImage checkMarkImage(const QSize& size, double ratio, const QColor& color)
{
    QImage image = Glyphs::checkMark().toImage(QSize(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio))),
                                              Qt::IgnoreAspectRatio);
    image.setDevicePixelRatio(ratio);
    ColorFilter(0, 0, 0, color).apply(&image);
    return image;
}

// Fills the path directly, which leaves the painter's pen and brush as they were and adds no
// outline.
void fillTriangle(QPainter* painter, const QPointF& a, const QPointF& b, const QPointF& c, const QColor& color)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    painter->fillPath(path, color);
}

namespace
{
// Compares class names through the meta-object, so classes derived from QMenu match too. A null
// widget counts as outside a menu.
bool isInMenu(const QWidget* widget)
{
    return widget && widget->inherits("QMenu");
}

// FrameDrawer draws along the painter's viewport and does not look at option->rect, so the
// viewport is moved onto the wanted rectangle first. The restore is needed because callers go on
// drawing in their own coordinates.
void drawFrameOn(const QStyle* style, const QRect& rect, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    painter->save();
    setViewportTo(painter, rect);
    style->drawPrimitive(QStyle::PE_Frame, option, painter, widget);
    painter->restore();
}

// The check box and radio button labels: indicator at the left, text after a gap.
void drawIndicatorAndLabel(const QStyle* style, QStyle::PrimitiveElement indicator, QStyle::ControlElement label,
                           const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button)
        return;
    const DpiScaler s = scalerOf(widget);
    const QSize size = s.scaledSize(14, 14);
    QStyleOptionButton copy = *button;
    const QRect& r = button->rect;
    // The indicator is centred vertically with an odd remainder going above it: a 14 high box in a
    // 21 high row is moved down by (21 - 14 + 1) / 2 = 4. The label below starts after the box and
    // a gap, 14 + 4 = 18 in at a scale of 1.
    copy.rect = QRect(r.x(), r.y() + (r.height() - size.height() + 1) / 2, size.width(), size.height());
    style->drawPrimitive(indicator, &copy, painter, widget);
    copy.rect = QRect(QPoint(r.x() + size.width() + s.scaled(4), r.y()), r.bottomRight());
    copy.palette = MPalette::of(widget)->qpalette();
    // The disabled text colour is written into all three colour groups, so the label looks
    // disabled whichever group the style reads when it draws the text.
    if (!(button->state & QStyle::State_Enabled)) {
        const QColor disabled = copy.palette.color(QPalette::Disabled, QPalette::WindowText);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            copy.palette.setBrush(group, QPalette::WindowText, disabled);
    }
    style->drawControl(label, &copy, painter, widget);
}

// Selection is tested before the enabled state, so a mark on a selected row takes the highlighted
// text colour even when the row is disabled.
QColor markColor(const QStyleOption* option, const MPalette* palette)
{
    if (option->state & QStyle::State_Selected)
        return palette->qpalette().color(QPalette::HighlightedText);
    return (option->state & QStyle::State_Enabled) ? palette->text(0) : palette->text(2);
}
}

// Claims PE_Frame, which other drawers here request through the proxy style when they need a
// border.
FrameDrawer::FrameDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_primitiveElements = {QStyle::PE_Frame};
}

// Takes its bounds from the painter's viewport, so a caller that wants the frame around part of a
// widget must set the viewport beforehand. Focus changes the colour only where State_ReadOnly is
// absent.
void FrameDrawer::drawPrimitive(QStyle::PrimitiveElement, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const MPalette* palette = MPalette::of(widget);
    const bool focused = (option->state & QStyle::State_HasFocus) && !(option->state & QStyle::State_ReadOnly);
    PaintUtil::drawFrame(focused ? palette->accentTranslucent() : palette->border(), painter);
}

LineEditDrawer::LineEditDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_primitiveElements = {QStyle::PE_PanelLineEdit, QStyle::PE_FrameLineEdit};
}

// Works in two steps through the proxy style. The panel fills the background and asks for
// PE_FrameLineEdit, which comes back to this method and goes on to PE_Frame if the line width is
// above zero. A field with a line width of 0 therefore gets its fill and no border.
void LineEditDrawer::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (element == QStyle::PE_PanelLineEdit) {
        // The widget's own palette is preferred, so a Base colour set on a single field shows; the
        // option's palette serves when there is no widget.
        const QPalette& own = widget ? widget->palette() : option->palette;
        painter->fillRect(option->rect, own.color(enabledGroup(option), QPalette::Base));
        proxyStyle()->drawPrimitive(QStyle::PE_FrameLineEdit, option, painter, widget);
        return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (frame && frame->lineWidth > 0)
        proxyStyle()->drawPrimitive(QStyle::PE_Frame, option, painter, widget);
}

CheckBoxDrawer::CheckBoxDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_controlElements = {QStyle::CE_CheckBox};
    m_primitiveElements = {QStyle::PE_IndicatorCheckBox};
}

// The indicator request goes through the proxy style, so it returns to drawPrimitive below and can
// also be made on its own, as menus and other callers do.
void CheckBoxDrawer::drawControl(QStyle::ControlElement, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    drawIndicatorAndLabel(proxyStyle(), QStyle::PE_IndicatorCheckBox, QStyle::CE_CheckBoxLabel, option, painter, widget);
}

void CheckBoxDrawer::drawPrimitive(QStyle::PrimitiveElement, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const MPalette* palette = MPalette::of(widget);
    // In a menu the background and frame are left out, and a checked item shows just its mark on
    // the row.
    if (!isInMenu(widget)) {
        const bool hovered = (option->state & QStyle::State_MouseOver) && (option->state & QStyle::State_Enabled);
        painter->fillRect(option->rect, hovered ? palette->accentTranslucent() : palette->qpalette().color(enabledGroup(option), QPalette::Base));
        drawFrameOn(proxyStyle(), option->rect, option, painter, widget);
    }
    if (option->state & QStyle::State_On)
        painter->drawImage(option->rect.topLeft(), checkMarkImage(option->rect.size(), deviceRatio(painter), markColor(option, palette)));
}

RadioButtonDrawer::RadioButtonDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_controlElements = {QStyle::CE_RadioButton};
    m_primitiveElements = {QStyle::PE_IndicatorRadioButton};
}

void RadioButtonDrawer::drawControl(QStyle::ControlElement, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    drawIndicatorAndLabel(proxyStyle(), QStyle::PE_IndicatorRadioButton, QStyle::CE_RadioButtonLabel, option, painter, widget);
}

void RadioButtonDrawer::drawPrimitive(QStyle::PrimitiveElement, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const MPalette* palette = MPalette::of(widget);
    const double w = 1.0 / deviceRatio(painter);
    // The rectangle in the option is a QRect, so this reference binds to a converted temporary
    // that lives until the end of the method.
    const QRectF& r = option->rect;
    // The inset of one device pixel keeps the outline inside the rectangle, as a pen is centred on
    // the path it follows. At a ratio of 2 a 14 wide rectangle gives a circle 13 wide, starting
    // 0.5 in.
    const QRectF circle(r.x() + w, r.y() + w, r.width() - 2 * w, r.height() - 2 * w);
    if (!isInMenu(widget)) {
        painter->setPen(QPen(palette->border(), w));
        painter->setBrush(palette->background(0));
        painter->drawEllipse(circle);
        // The tint is a second ellipse over the first, drawn with a transparent pen so that the
        // border stays visible around it.
        if (option->state & QStyle::State_MouseOver) {
            painter->setPen(QPen(QColor(Qt::transparent)));
            painter->setBrush(palette->accentTranslucent());
            painter->drawEllipse(circle);
        }
    }
    if (option->state & QStyle::State_On) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(markColor(option, palette));
        // A quarter comes off each side, which leaves a dot of half the circle's size: a 12 wide
        // circle gets a 6 wide dot.
        const double dx = circle.width() / 4;
        const double dy = circle.height() / 4;
        painter->drawEllipse(circle.adjusted(dx, dy, -dx, -dy));
    }
}

ComboBoxDrawer::ComboBoxDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_complexControls = {QStyle::CC_ComboBox};
    m_controlElements = {QStyle::CE_ComboBoxLabel};
}

// Draws the fill, the frame and the arrow but no text. QComboBox asks for the current item
// separately as CE_ComboBoxLabel, which drawControl below handles.
void ComboBoxDrawer::drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget)
{
    const MPalette* palette = MPalette::of(widget);
    const bool hovered = (option->state & QStyle::State_MouseOver) && (option->state & QStyle::State_Enabled);
    painter->fillRect(option->rect, hovered ? palette->accentTranslucent() : palette->qpalette().color(enabledGroup(option), QPalette::Base));
    proxyStyle()->drawPrimitive(QStyle::PE_Frame, option, painter, widget);
    const QRect arrow = m_baseStyle->subControlRect(control, option, QStyle::SC_ComboBoxArrow, widget);
    const QSize box = scalerOf(widget).scaledSize(8, 8);
    // An equal amount is trimmed from both sides. A 20 wide arrow area with an 8 wide box loses
    // (20 - 8 + 1) / 2 = 6 a side and leaves 8; a 19 wide one also loses 6 a side and leaves 7.
    const QRect b = arrow.adjusted((arrow.width() - box.width() + 1) / 2, (arrow.height() - box.height() + 1) / 2,
                                   -((arrow.width() - box.width() + 1) / 2), -((arrow.height() - box.height() + 1) / 2));
    // QRect's right and bottom name the last pixel inside, so one is added to reach the outer
    // edge. A box from 6 to 13 gives a triangle from 6 to 14 with its tip at 10.
    const double apexX = b.left() + (b.right() - b.left() + 1) / 2;
    fillTriangle(painter, QPointF(b.left(), b.top()), QPointF(b.right() + 1, b.top()), QPointF(apexX, b.bottom() + 1), palette->text(2));
}

// Has the base style draw the label as if the box had no focus. The call must go to m_baseStyle:
// the proxy would route CE_ComboBoxLabel back here without end. An option of another type draws
// nothing.
void ComboBoxDrawer::drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        QStyleOptionComboBox copy = *combo;
        copy.state &= ~QStyle::State_HasFocus;
        m_baseStyle->drawControl(element, &copy, painter, widget);
    }
}

SpinBoxDrawer::SpinBoxDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_complexControls = {QStyle::CC_SpinBox};
    m_primitiveElements = {QStyle::PE_IndicatorSpinUp, QStyle::PE_IndicatorSpinDown};
}

// Paints from back to front: the fill, the optional frame, the two buttons, and last the line that
// divides them from the text. The button drawing fills its own background, so the line has to come
// after it or be painted over.
void SpinBoxDrawer::drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget)
{
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    if (!spin)
        return;
    QStyleOptionSpinBox copy = *spin;
    const MPalette* palette = MPalette::of(widget);
    painter->setPen(Qt::NoPen);
    painter->fillRect(spin->rect, palette->qpalette().color(enabledGroup(option), QPalette::Base));
    // The frame goes round the rectangle the base style reports, which need not be the whole
    // option, hence the viewport change inside drawFrameOn.
    if (spin->frame)
        drawFrameOn(proxyStyle(), m_baseStyle->subControlRect(control, spin, QStyle::SC_SpinBoxFrame, widget), spin, painter, widget);
    if (spin->buttonSymbols == QAbstractSpinBox::NoButtons)
        return;
    const QRect up = m_baseStyle->subControlRect(control, spin, QStyle::SC_SpinBoxUp, widget);
    const QRect down = m_baseStyle->subControlRect(control, spin, QStyle::SC_SpinBoxDown, widget);
    // This drawer claims the up and down arrows; the plus and minus signs are left to the rest of
    // the style.
    const bool plusMinus = spin->buttonSymbols == QAbstractSpinBox::PlusMinus;
    // One copy of the option serves both buttons with just its rectangle exchanged, so each keeps
    // the spin box's state and palette, and the caller's option is not changed.
    copy.rect = up;
    proxyStyle()->drawPrimitive(plusMinus ? QStyle::PE_IndicatorSpinPlus : QStyle::PE_IndicatorSpinUp, &copy, painter, widget);
    copy.rect = down;
    proxyStyle()->drawPrimitive(plusMinus ? QStyle::PE_IndicatorSpinMinus : QStyle::PE_IndicatorSpinDown, &copy, painter, widget);
    painter->save();
    // The viewport runs from the left edge of the up button to the bottom right corner of the box.
    // Drawing its left border alone gives one line over the full height, past both buttons.
    setViewportTo(painter, QRect(QPoint(up.left(), spin->rect.top()), spin->rect.bottomRight()));
    PaintUtil::drawBorderLines(palette->border(), PaintUtil::Left, painter);
    painter->restore();
}

void SpinBoxDrawer::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const MPalette* palette = MPalette::of(widget);
    const QRect& r = option->rect;
    // Hover is taken from the cursor's position because the state flags were copied from the whole
    // spin box; State_MouseOver would light both buttons at once. Without a widget the position
    // cannot be mapped and neither is lit.
    const bool underCursor = widget && r.contains(widget->mapFromGlobal(QCursor::pos()));
    painter->fillRect(r, underCursor ? palette->accentTranslucent() : palette->qpalette().color(enabledGroup(option), QPalette::Base));
    const QSize box = scalerOf(widget).scaledSize(7, 4);
    // Dividing by 2.0 keeps half pixels, so the arrow is centred exactly: 7 wide in a 16 wide
    // button starts at 4.5.
    const QRectF b(r.x() + (r.width() - box.width()) / 2.0, r.y() + (r.height() - box.height()) / 2.0, box.width(), box.height());
    if (element == QStyle::PE_IndicatorSpinUp)
        fillTriangle(painter, QPointF(b.center().x(), b.top()), b.bottomLeft(), b.bottomRight(), palette->text(1));
    else
        fillTriangle(painter, QPointF(b.center().x(), b.bottom()), b.topLeft(), b.topRight(), palette->text(1));
}

GroupBoxDrawer::GroupBoxDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_complexControls = {QStyle::CC_GroupBox};
    m_primitiveElements = {QStyle::PE_FrameGroupBox};
}

// Leaves the drawing to the base style and changes just the title's colour, in a copy so that the
// caller's option keeps its own. The border comes back to drawPrimitive below when the base style
// asks its proxy for PE_FrameGroupBox.
void GroupBoxDrawer::drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget)
{
    if (const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
        QStyleOptionGroupBox copy = *group;
        copy.textColor = MPalette::of(widget)->qpalette().color(enabledGroup(option), QPalette::Text);
        // Fusion draws the title in the palette's WindowText and leaves textColor unread.
        copy.palette.setColor(QPalette::WindowText, copy.textColor);
        m_baseStyle->drawComplexControl(control, &copy, painter, widget);
    }
}

void GroupBoxDrawer::drawPrimitive(QStyle::PrimitiveElement, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    drawFrameOn(proxyStyle(), option->rect, option, painter, widget);
}

PushButtonDrawer::PushButtonDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_controlElements = {QStyle::CE_PushButton};
}

// Forwards unchanged to the base style, so what this adds to a push button is the antialiasing and
// saved painter state that MStyleImpl sets up around a drawer. Parts the base style requests
// through its proxy still reach the kit's drawing.
void PushButtonDrawer::drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    m_baseStyle->drawControl(element, option, painter, widget);
}

ViewItemDrawer::ViewItemDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_primitiveElements = {QStyle::PE_IndicatorItemViewItemCheck, QStyle::PE_PanelItemViewItem};
}

void ViewItemDrawer::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (element == QStyle::PE_IndicatorItemViewItemCheck) {
        // An unchecked item shows nothing at all, not an empty box.
        if (!(option->state & QStyle::State_On))
            return;
        const double r = deviceRatio(painter);
        const int h = option->rect.height();
        // The glyph is rendered as a square from the rectangle's height alone; the draw call
        // further down fits it to the rectangle.
        const int side = int(std::lround(h * r));
        QImage image = Glyphs::checkMark().toImage(QSize(side, side), Qt::IgnoreAspectRatio);
        image.setDevicePixelRatio(r);
        {
            // The inner block ends this painter before the image is drawn, as an image should not
            // be read while it is still being painted on. SourceIn keeps the glyph's alpha and
            // replaces its colour. The ratio is already set on the image, so the fill is given in
            // logical units.
            QPainter ip(&image);
            ip.setCompositionMode(QPainter::CompositionMode_SourceIn);
            ip.setPen(Qt::NoPen);
            ip.fillRect(QRectF(0, 0, h, h),
                        option->palette.color((option->state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        }
        const QRegion previous = painter->clipRegion();
        const bool hadClip = painter->hasClipping();
        painter->setClipRect(option->rect, Qt::IntersectClip);
        painter->drawImage(QRectF(option->rect), image);
        // The order matters: setClipRegion switches clipping on, so the saved flag has to be put
        // back after it. Reversed, a painter that had no clip would be left with an empty one, and
        // later drawing would vanish.
        painter->setClipRegion(previous);
        painter->setClipping(hadClip);
        return;
    }
    const bool hovered = option->state & QStyle::State_MouseOver;
    const bool selected = option->state & QStyle::State_Selected;
    // Just the enabled rows of a QListWidget that are hovered or selected get the kit's fill.
    // Other views and plain rows go on to the base style at the end.
    if (qobject_cast<const QListWidget*>(widget) && (option->state & QStyle::State_Enabled) && (hovered || selected)) {
        const MPalette* palette = MPalette::of(widget);
        // Selection wins over hover. On a light palette the accent is thinned to an alpha of 152
        // out of 255, about 60 percent, so the background shows through; a dark palette keeps the
        // accent as it is.
        QColor c = palette->accent();
        if (!palette->isDark())
            c.setAlpha(152);
        painter->fillRect(option->rect, selected ? c : palette->accentTranslucent());
        return;
    }
    m_baseStyle->drawPrimitive(element, option, painter, widget);
}

TabBarDrawer::TabBarDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_controlElements = {QStyle::CE_TabBarTab, QStyle::CE_TabBarTabLabel};
    m_primitiveElements = {QStyle::PE_FrameTabBarBase};
}

namespace
{
// Unlike enabledGroup, this tells active from inactive windows, so a tab's colours can change when
// its window loses activation.
QPalette::ColorGroup tabGroup(const QStyleOption* option)
{
    if (!(option->state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return (option->state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}
}

// Draws a tab in two passes. CE_TabBarTab paints the fill, the divider lines and the icon, works
// out the space left for the text, and asks the proxy style for CE_TabBarTabLabel with that
// narrower rectangle, which comes back here.
void TabBarDrawer::drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (!tab)
        return;
    const QPalette::ColorGroup group = tabGroup(option);
    const bool selected = option->state & QStyle::State_Selected;
    if (element == QStyle::CE_TabBarTabLabel) {
        // The pen is left changed; MStyleImpl restores the painter after the label.
        painter->setPen(tab->palette.color(group, selected ? QPalette::HighlightedText : QPalette::ButtonText));
        painter->drawText(tab->rect, Qt::AlignCenter, tab->text);
        return;
    }
    // Reached only if this method is called for an element that has no branch here, for example
    // after one is added to the constructor's list.
    if (element != QStyle::CE_TabBarTab) {
        qCritical() << "Unexpected paint request of control element:" << QMetaEnum::fromType<QStyle::ControlElement>().valueToKey(element);
        return;
    }
    const MPalette* palette = MPalette::of(widget);
    const DpiScaler s = scalerOf(widget);
    const QRect& r = tab->rect;
    painter->fillRect(r, tab->palette.color(group, selected ? QPalette::Highlight : QPalette::Base));
    painter->save();
    setViewportTo(painter, r);
    PaintUtil::drawBorderLines(palette->divider(), PaintUtil::Right | PaintUtil::Bottom, painter);
    painter->restore();
    int left = r.left();
    int right = r.right() - tab->rightButtonSize.width();
    // A non-null icon with an empty size counts as no icon, so it takes neither space nor a gap.
    const bool hasIcon = !tab->icon.isNull() && tab->iconSize.width() > 0 && tab->iconSize.height() > 0;
    if (hasIcon) {
        const QRect iconRect(r.left(), r.top() + (r.height() - tab->iconSize.height()) / 2, tab->iconSize.width(), tab->iconSize.height());
        tab->icon.paint(painter, iconRect, Qt::AlignLeft | Qt::AlignTop,
                        (option->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
        // QRect's right() is the icon's last pixel, so one more is the first free column. A 16
        // wide icon at 0 ends at 15, and with a gap of 4 the text area starts at 20.
        left = iconRect.right() + 1 + s.scaled(4);
    } else {
        // Without an icon the gap is taken from the right instead, which keeps the text off the
        // right-hand button or the tab's edge.
        right -= s.scaled(4);
    }
    QStyleOptionTab copy = *tab;
    copy.rect = QRect(QPoint(left, r.top()), QPoint(right, r.bottom()));
    proxyStyle()->drawControl(QStyle::CE_TabBarTabLabel, &copy, painter, widget);
}

void TabBarDrawer::drawPrimitive(QStyle::PrimitiveElement, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    if (!qstyleoption_cast<const QStyleOptionTabBarBase*>(option))
        return;
    // The fill covers the whole tab bar when the widget is known, so the empty part beside the
    // tabs gets the same background.
    painter->fillRect(widget ? widget->rect() : option->rect, option->palette.color(QPalette::Base));
    PaintUtil::drawBorderLines(MPalette::of(widget)->divider(), PaintUtil::Bottom, painter);
}

TabWidgetDrawer::TabWidgetDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_primitiveElements = {QStyle::PE_FrameTabWidget};
}

void TabWidgetDrawer::drawPrimitive(QStyle::PrimitiveElement, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    painter->fillRect(option->rect, option->palette.color(QPalette::Window));
    // The viewport is not put back here: MStyleImpl::drawPrimitive saves the painter before this
    // call and restores it after.
    setViewportTo(painter, option->rect);
    PaintUtil::drawFrame(MPalette::of(widget)->divider(), painter);
}
}
