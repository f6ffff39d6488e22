// Menus, the menu bar, headers and sliders: the drawers that lay out what they draw.
#include <qtaux_gui/style/impl/DrawerUtil.h>
#include <qtaux_gui/style/impl/StyleDrawers.h>

#include <qtaux_gui/misc/PaintUtil.h>
#include <qtaux_gui/palette/ColorUtil.h>

#include <QSlider>

namespace mstyle_impl
{
// The sets filled here are what handlesControlElement and handlesPrimitiveElement look in. A new
// branch in a draw method needs its element added here too.
MenuDrawer::MenuDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_controlElements = {QStyle::CE_MenuItem, QStyle::CE_MenuEmptyArea};
    m_primitiveElements = {QStyle::PE_PanelMenu, QStyle::PE_FrameMenu};
}

// Anything other than PE_PanelMenu is drawn as the frame. drawFrame receives no rectangle, so
// option->rect matters for the panel only.
void MenuDrawer::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const MPalette* palette = MPalette::of(widget);
    if (element == QStyle::PE_PanelMenu) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->fillRect(option->rect, palette->qpalette().color(QPalette::Window));
    } else {
        PaintUtil::drawFrame(palette->divider(), painter);
    }
}

void MenuDrawer::drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    // Nothing is painted, so the panel background already there stays visible.
    if (element == QStyle::CE_MenuEmptyArea)
        return;
    if (element != QStyle::CE_MenuItem) {
        m_baseStyle->drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const MPalette* palette = MPalette::of(widget);
    const QPalette& qp = palette->qpalette();
    const QRect& rect = item->rect;
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->setRenderHint(QPainter::Antialiasing, false);
        // Dividing by the device ratio makes the line one physical pixel thick: at a ratio of 2
        // the pen is 0.5 units wide.
        painter->setPen(QPen(palette->separator(), 1.0 / deviceRatio(painter), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        const int y = (rect.top() + rect.bottom()) / 2;
        painter->drawLine(rect.left(), y, rect.right(), y);
        return;
    }
    // The remaining item types, such as scrollers and tear-off handles, paint nothing.
    if (item->menuItemType != QStyleOptionMenuItem::Normal && item->menuItemType != QStyleOptionMenuItem::DefaultItem &&
        item->menuItemType != QStyleOptionMenuItem::SubMenu)
        return;
    const DpiScaler s = scalerOf(widget);
    const bool enabled = item->state & QStyle::State_Enabled;
    // Requiring enabled keeps a disabled item plain even while the mouse is over it.
    const bool highlighted = enabled && (item->state & (QStyle::State_MouseOver | QStyle::State_Selected));
    const QRect shrunk = rect.marginsRemoved(s.scaledMargins(1));
    if (highlighted)
        painter->fillRect(shrunk, qp.color(QPalette::Highlight));
    // Qt passes label and shortcut in one string split by a tab: "Save\tCtrl+S" gives the label
    // "Save" and the shortcut "Ctrl+S". Without a tab the shortcut stays empty and is not drawn.
    const int tab = item->text.indexOf('\t');
    const QString label = tab < 0 ? item->text : item->text.left(tab);
    const QString shortcut = tab < 0 ? QString() : item->text.mid(tab + 1);
    // From here the layout is worked out in left-to-right coordinates inside C. Only when painting
    // does visualRect mirror each box within C for right-to-left menus, so a new box must go
    // through the same step.
    const QRect C = shrunk.marginsRemoved(s.scaledMargins(QMargins(4, 4, 2, 4)));
    const int iconSide = s.scaled(16);
    const QRect iconBox(C.left(), C.top() + (C.height() - iconSide + 1) / 2, iconSide, iconSide);
    QRect L = C;
    // The icon column is reserved even if the item has neither icon nor check mark, which keeps
    // the labels of a menu aligned. With C.left() at 5 and no scaling, the icon covers 5 to 20 and
    // the label starts at 29.
    L.setLeft(iconBox.right() + 1 + s.scaled(8));
    QRect arrowBox;
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The lowest bit is set to make the height odd, so the tip has a middle row to sit on: 7
        // stays 7, 10 becomes 11. The box is a / 2 + 1 wide, so 4 by 7 for a = 7, and the label
        // area then ends a scaled 8 short of it.
        const int a = s.scaled(7) | 1;
        arrowBox = QRect(QPoint(C.right() - a / 2, C.top() + (C.height() - a) / 2), QPoint(C.right(), C.top() + (C.height() - a) / 2 + a - 1));
        L.setRight(C.right() - a / 2 - 1 - s.scaled(8));
    }
    const QStyle* style = proxyStyle();
    const QRect labelRect = style->itemTextRect(item->fontMetrics, L, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, enabled, label);
    const QRect shortcutRect = shortcut.isEmpty()
        ? QRect()
        : style->itemTextRect(item->fontMetrics, L, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, enabled, shortcut);
    // A checkable item shows its indicator in the icon column, and its icon, if it has one, is not
    // drawn.
    if (item->checkType != QStyleOptionMenuItem::NotCheckable) {
        QStyleOptionButton button;
        // The qualified call copies only the fields common to style options, such as state and
        // direction, and leaves button a button option. Rect and palette are replaced right after.
        button.QStyleOption::operator=(*item);
        button.palette = qp;
        const int m = s.scaled(2);
        button.rect = QStyle::visualRect(item->direction, C.adjusted(m, m, -m, -m), iconBox.adjusted(m, m, -m, -m));
        if (item->checked)
            button.state |= QStyle::State_On;
        // Going through the proxy style lets the drawer registered for the indicator paint it, so
        // menu marks follow the same path as those of ordinary buttons.
        style->drawPrimitive(item->checkType == QStyleOptionMenuItem::Exclusive ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                             &button, painter, widget);
    } else if (!item->icon.isNull()) {
        item->icon.paint(painter, QStyle::visualRect(item->direction, C, iconBox), Qt::AlignCenter,
                         highlighted ? QIcon::Selected : enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
    }
    const QColor textColor = !enabled ? qp.color(QPalette::Disabled, QPalette::Text)
                                      : qp.color(highlighted ? QPalette::HighlightedText : QPalette::Text);
    // arrowBox is set for submenus only; a default QRect is invalid, so other items skip this.
    if (arrowBox.isValid()) {
        const QRect R = QStyle::visualRect(item->direction, C, arrowBox);
        const bool rtl = item->direction == Qt::RightToLeft;
        // QRect::right() is the last column inside the box, so 1 is added to reach its outer edge.
        // In a right-to-left menu tip and base swap sides and the arrow points left.
        const QPointF tip(rtl ? R.left() : R.right() + 1, R.top() + R.height() / 2.0);
        const double baseX = rtl ? R.right() + 1 : R.left();
        fillTriangle(painter, tip, QPointF(baseX, R.top()), QPointF(baseX, R.bottom() + 1), textColor);
    }
    painter->setPen(textColor);
    // Both rectangles were already placed by itemTextRect, so left alignment serves the right-hand
    // shortcut as well. TextDontClip lets text that is wider than its rectangle show in full.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic;
    painter->drawText(QStyle::visualRect(item->direction, C, labelRect), flags, label);
    if (!shortcut.isEmpty())
        painter->drawText(QStyle::visualRect(item->direction, C, shortcutRect), flags, shortcut);
}

MenuBarDrawer::MenuBarDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_controlElements = {QStyle::CE_MenuBarEmptyArea, QStyle::CE_MenuBarItem};
}

// Both branches fill first and draw the bottom line afterwards; in the other order the fill would
// cover the line.
void MenuBarDrawer::drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const MPalette* palette = MPalette::of(widget);
    const QPalette& qp = palette->qpalette();
    if (element == QStyle::CE_MenuBarEmptyArea) {
        painter->fillRect(option->rect, qp.color(QPalette::Base));
        PaintUtil::drawBorderLines(palette->divider(), PaintUtil::Bottom, painter);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const bool enabled = item->state & QStyle::State_Enabled;
    const bool highlighted = enabled && (item->state & (QStyle::State_MouseOver | QStyle::State_Selected));
    // drawBorderLines takes no rectangle, so the clip is what keeps the line inside this item.
    // Each item repaints its own stretch of the line that the empty area draws for the rest of the
    // bar.
    painter->setClipRect(item->rect);
    painter->fillRect(item->rect, qp.color(highlighted ? QPalette::Highlight : QPalette::Base));
    PaintUtil::drawBorderLines(palette->divider(), PaintUtil::Bottom, painter);
    painter->setPen(highlighted ? qp.color(QPalette::HighlightedText) : enabled ? palette->text(0) : palette->text(3));
    painter->drawText(item->rect, Qt::AlignCenter, item->text);
}

HeaderDrawer::HeaderDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_controlElements = {QStyle::CE_HeaderEmptyArea, QStyle::CE_Header, QStyle::CE_HeaderSection};
    m_primitiveElements = {QStyle::PE_IndicatorHeaderArrow};
}

// Draws a horizontal CE_Header from its parts by calling itself for the section and drawPrimitive
// for the arrow. Options of another type and vertical headers are left to the base style.
void HeaderDrawer::drawControl(QStyle::ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const MPalette* palette = MPalette::of(widget);
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    // Handled before the null check on header, because this element needs nothing beyond the plain
    // option's rect and palette.
    if (element == QStyle::CE_HeaderEmptyArea) {
        painter->fillRect(option->rect, option->palette.color(QPalette::Base));
        return;
    }
    if (!header) {
        m_baseStyle->drawControl(element, option, painter, widget);
        return;
    }
    if (element == QStyle::CE_Header) {
        if (header->orientation == Qt::Vertical) {
            m_baseStyle->drawControl(element, option, painter, widget);
            return;
        }
        // Clip region and clipping flag are kept separately, since a painter without clipping must
        // end up without it again.
        const QRegion clip = painter->clipRegion();
        const bool hadClip = painter->hasClipping();
        painter->setClipRect(header->rect);
        // The section has to come first: it fills the whole rectangle and would cover the label
        // and arrow.
        drawControl(QStyle::CE_HeaderSection, header, painter, widget);
        const QRect labelRect = m_baseStyle->subElementRect(QStyle::SE_HeaderLabel, header, widget);
        if (labelRect.isValid()) {
            // The option is const and its rect spans the whole section, so the label gets a copy
            // narrowed to its own area. The arrow below does the same.
            QStyleOptionHeader copy = *header;
            copy.rect = labelRect;
            m_baseStyle->drawControl(QStyle::CE_HeaderLabel, &copy, painter, widget);
        }
        if (header->sortIndicator != QStyleOptionHeader::None) {
            QStyleOptionHeader copy = *header;
            copy.rect = m_baseStyle->subElementRect(QStyle::SE_HeaderArrow, header, widget);
            drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &copy, painter, widget);
        }
        // setClipRegion switches clipping on, so the saved flag must be set after it, not before.
        painter->setClipRegion(clip);
        painter->setClipping(hadClip);
        return;
    }
    if (element == QStyle::CE_HeaderSection) {
        // The pressed state is tested first and wins when the mouse is also over the section. Only
        // the plain state draws the right and bottom border lines.
        if (header->state & QStyle::State_Sunken) {
            painter->fillRect(header->rect, palette->accentTranslucent().darker(200));
        } else if (header->state & QStyle::State_MouseOver) {
            painter->fillRect(header->rect, palette->accentTranslucent());
        } else {
            painter->fillRect(header->rect, header->palette.color(QPalette::Base));
            // The border lines follow the painter rather than a rectangle, so the painter is
            // pointed at this section first. Without the restore, the label and arrow drawn next
            // with the same painter would be displaced.
            painter->save();
            setViewportTo(painter, header->rect);
            PaintUtil::drawBorderLines(palette->separator(), PaintUtil::Right | PaintUtil::Bottom, painter);
            painter->restore();
        }
        return;
    }
    m_baseStyle->drawControl(element, option, painter, widget);
}

void HeaderDrawer::drawPrimitive(QStyle::PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget)
{
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (!header || header->orientation != Qt::Horizontal) {
        m_baseStyle->drawPrimitive(element, option, painter, widget);
        return;
    }
    if (header->sortIndicator == QStyleOptionHeader::None)
        return;
    const MPalette* palette = MPalette::of(widget);
    // An odd width gives the chevron a centre column. For a rect 20 wide at 0,0 without scaling, w
    // is 7, h2 is 3, x0 is 6 and top is 2, so the SortUp points are (6,2), (9,5) and (12,2).
    const int w = scalerOf(widget).scaled(7) | 1;
    const int h2 = w / 2;
    const QRect& r = header->rect;
    const int x0 = r.left() + (r.width() - w) / 2;
    const int top = r.top() + scalerOf(widget).scaled(2);
    QPoint points[3];
    // y grows downwards, so SortUp gives a V and the other direction an upturned V.
    if (header->sortIndicator == QStyleOptionHeader::SortUp)
        points[0] = QPoint(x0, top), points[1] = QPoint(x0 + h2, top + h2), points[2] = QPoint(x0 + w - 1, top);
    else
        points[0] = QPoint(x0, top + h2), points[1] = QPoint(x0 + h2, top), points[2] = QPoint(x0 + w - 1, top + h2);
    // drawControl calls this in the middle of its own painting, so pen and antialiasing are put
    // back at the end. Antialiasing is off in between to keep the thin strokes sharp.
    const QPen pen = painter->pen();
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(palette->text(1), 1, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter->drawPolyline(points, 3);
    // The second stroke lies inside the mouth of the first: its ends move in by one and its apex
    // moves towards the opening. The V (6,2), (9,5), (12,2) gets the inner line (7,2), (9,4),
    // (11,2).
    const int towards = points[1].y() > points[0].y() ? -1 : 1;
    const QPoint inner[3] = {points[0] + QPoint(1, 0), points[1] + QPoint(0, towards), points[2] - QPoint(1, 0)};
    painter->setPen(QPen(palette->text(2), 1, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter->drawPolyline(inner, 3);
    painter->setPen(pen);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

SliderDrawer::SliderDrawer(QStyle* baseStyle) : StyleDrawer(baseStyle)
{
    m_complexControls = {QStyle::CC_Slider};
}

// Paints from back to front: groove, value fill, ticks, handle. The handle comes last because it
// hides the seam where the filled and empty parts meet.
void SliderDrawer::drawComplexControl(QStyle::ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget)
{
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;
    const QStyle* style = proxyStyle();
    const bool horizontal = slider->orientation == Qt::Horizontal;
    QRect G = style->subControlRect(control, slider, QStyle::SC_SliderGroove, widget);
    const QRect H = style->subControlRect(control, slider, QStyle::SC_SliderHandle, widget);
    // The groove is shortened by 2 at both ends along its length. The fill and the ticks below are
    // based on this shortened rectangle.
    if (horizontal)
        G.adjust(2, 0, -2, 0);
    else
        G.adjust(0, 2, 0, -2);
    const MPalette* palette = MPalette::of(widget);
    const bool dark = palette->isDark();
    const bool enabled = slider->state & QStyle::State_Enabled;
    QColor fillEdge(0x19, 0x7F, 0xF1);
    QColor fillMiddle(0x1B, 0x85, 0xFB);
    // The track is translucent, white on dark and black on light, so the background shows through.
    // The fill colours above are opaque.
    QColor trackEdge = dark ? QColor(255, 255, 255, 45) : QColor(0, 0, 0, 45);
    QColor trackMiddle = dark ? QColor(255, 255, 255, 30) : QColor(0, 0, 0, 30);
    if (!enabled) {
        fillEdge = ColorUtil::disabledColor(fillEdge, false);
        fillMiddle = ColorUtil::disabledColor(fillMiddle, false);
        trackEdge = ColorUtil::disabledColor(trackEdge, dark);
        trackMiddle = ColorUtil::disabledColor(trackMiddle, dark);
    }
    // In ObjectMode the coordinates run from 0 to 1 over the shape being painted, so one gradient
    // fits parts of different length. It runs across the groove, with the edge colour on both long
    // sides.
    auto gradient = [&](const QColor& edge, const QColor& middle) {
        QLinearGradient g = horizontal ? QLinearGradient(0.5, 0, 0.5, 1) : QLinearGradient(0, 0.5, 1, 0.5);
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, edge);
        g.setColorAt(0.5, middle);
        g.setColorAt(1, edge);
        return g;
    };
    const double radius = (horizontal ? G.height() : G.width()) / 2.0;
    painter->setPen(Qt::NoPen);
    const bool hasTicks = slider->tickPosition != QSlider::NoTicks;
    // A slider with ticks, or one standing at its minimum, shows only the empty track.
    const bool filled = !hasTicks && slider->sliderPosition != slider->minimum;
    if (!filled) {
        painter->setBrush(gradient(trackEdge, trackMiddle));
        painter->drawRoundedRect(G, radius, radius);
    } else {
        // The groove is split at the handle's centre: a handle at 40 with width 20 gives 50. Both
        // parts include that position, and the fill, painted second, wins there.
        const int c = horizontal ? H.left() + H.width() / 2 : H.top() + H.height() / 2;
        QRect before = G;
        QRect after = G;
        if (horizontal)
            before.setRight(c), after.setLeft(c);
        else
            before.setBottom(c), after.setTop(c);
        // With upsideDown the minimum lies at the right or bottom end, so the fill runs from the
        // handle to that end instead of from the start.
        const QRect fillPart = slider->upsideDown ? after : before;
        const QRect trackPart = slider->upsideDown ? before : after;
        painter->setBrush(gradient(trackEdge, trackMiddle));
        painter->drawRoundedRect(trackPart, radius, radius);
        painter->setBrush(gradient(fillEdge, fillMiddle));
        painter->drawRoundedRect(fillPart, radius, radius);
    }
    if (hasTicks) {
        const bool mini = widget && widget->testAttribute(Qt::WA_MacMiniSize);
        const DpiScaler s = scalerOf(widget);
        const double p = mini ? 1 : s.scaledF(2);
        const double t = mini ? 7 : s.scaledF(8);
        painter->setPen(QPen(trackEdge, p, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        const int R = slider->maximum - slider->minimum;
        const int handleAlong = horizontal ? H.width() : H.height();
        // S is the distance the handle's centre can travel, which is why half a handle is added
        // again when the first inner tick is placed.
        const double S = (horizontal ? G.width() : G.height()) - handleAlong;
        const int I = slider->tickInterval;
        int n = 1;
        double step = S;
        double offset = 0;
        // An interval of 0 leaves n at 1, so only the two end ticks appear. The test on R also
        // prevents a division by zero for an empty range.
        if (I != 0 && R > 1) {
            n = std::max(1, R / I);
            step = double(I) * S / R;
            // The part of the range that no full interval covers is shared between both ends. With
            // R = 10, I = 3 and S = 200, n is 3, step 60 and offset 10, so the two inner ticks
            // fall 70 and 130 along the travel, 70 from either end.
            offset = (R % I) * (S / R) / 2;
        }
        const double centre = horizontal ? G.center().y() + 0.5 : G.center().x() + 0.5;
        auto tick = [&](double along) {
            if (horizontal)
                painter->drawLine(QPointF(along, centre - t / 2), QPointF(along, centre + t / 2));
            else
                painter->drawLine(QPointF(centre - t / 2, along), QPointF(centre + t / 2, along));
        };
        const int start = horizontal ? G.left() : G.top();
        const int end = horizontal ? G.right() : G.bottom();
        double x = start + handleAlong / 2 + step + offset;
        for (int i = 0; i < n - 1; ++i, x += step)
            tick(int(x));
        // The end ticks move in by half the pen width so that the stroke stays within the groove:
        // with p = 2 and start = 10 the line is centred on 11 and covers 10 to 12.
        tick(start + p / 2);
        tick(end + 1 - p / 2);
    }
    // The ticks leave a pen set, which would otherwise outline the handle.
    painter->setPen(Qt::NoPen);
    const double handleRadius = (horizontal ? H.width() : H.height()) / 2.0;
    painter->setBrush(QColor(0, 0, 0, 32));
    painter->drawRoundedRect(H, handleRadius, handleRadius);
    // The face is one physical pixel smaller on each side than the translucent shape beneath it,
    // and what remains visible forms the handle's rim.
    const double inset = 1.0 / deviceRatio(painter);
    QColor face(0xFF, 0xFF, 0xFF);
    if (!enabled)
        face = ColorUtil::disabledColor(face, false);
    else if ((slider->activeSubControls & QStyle::SC_SliderHandle) && (slider->state & QStyle::State_Sunken))
        face = QColor(0xF0, 0xF0, 0xF0);
    painter->setBrush(face);
    painter->drawRoundedRect(QRectF(H).adjusted(inset, inset, -inset, -inset), handleRadius, handleRadius);
}
}
