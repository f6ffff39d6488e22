/*
 * Sends a drawing request to the first drawer in m_drawers that claims it, and otherwise draws it
 * here or leaves it to QProxyStyle. Drawers that call the proxy style re-enter through the same
 * methods, so one control may take several nested passes. Slider geometry is built in layers:
 * pixelMetric gives the thicknesses, subControlRect makes rectangles from them, and
 * hitTestComplexControl tests the pointer against those. Colours are looked up from the widget's
 * MPalette at the time of the call.
 */
#include <qtaux_gui/style/impl/MStyleImpl.h>

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/palette/ColorFilter.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/style/impl/DrawerUtil.h>
#include <qtaux_gui/style/impl/StyleDrawers.h>

#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QStyleOption>
#include <qdrawutil.h>

#include <cmath>

namespace mstyle_impl
{
namespace
{
bool isMini(const QWidget* widget)
{
    return widget && widget->testAttribute(Qt::WA_MacMiniSize);
}
}

MStyleImpl::MStyleImpl(QStyle* baseStyle) : MStyle(baseStyle)
{
    // Asked for through baseStyle() because QProxyStyle supplies a default style when the argument
    // is null. The drawers get it so that they can reach the base drawing without passing through
    // this proxy again.
    QStyle* base = this->baseStyle();
    m_drawers = {new ComboBoxDrawer(base),    new GroupBoxDrawer(base), new SpinBoxDrawer(base),  new RadioButtonDrawer(base),
                 new LineEditDrawer(base),    new PushButtonDrawer(base), new CheckBoxDrawer(base), new HeaderDrawer(base),
                 new MenuBarDrawer(base),     new MenuDrawer(base),     new SliderDrawer(base),   new ViewItemDrawer(base),
                 new FrameDrawer(base),       new TabBarDrawer(base),   new TabWidgetDrawer(base)};
}

MStyleImpl::~MStyleImpl()
{
    // The drawers belong to this style. They go first, while the base style they point to still
    // exists.
    qDeleteAll(m_drawers);
}

void MStyleImpl::polish(QWidget* widget)
{
    baseStyle()->polish(widget);
}

void MStyleImpl::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    for (StyleDrawer* d : m_drawers) {
        if (d->handlesPrimitiveElement(element)) {
            // Saving here lets a drawer change the viewport, clip, pen or brush without cleaning
            // up; several of them rely on it.
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            d->drawPrimitive(element, option, painter, widget);
            painter->restore();
            return;
        }
    }
    switch (element) {
    case PE_PanelButtonBevel:
        // A line width of 0 leaves out the shaded edges, so the bevel is a plain fill with the
        // Button brush whether it is pressed or not.
        qDrawShadePanel(painter, option->rect, option->palette, option->state & (State_Sunken | State_On), 0,
                        &option->palette.brush(QPalette::Button));
        return;
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp:
        drawGlyphArrow(element, option, painter, widget);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void MStyleImpl::drawGlyphArrow(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // The right arrow is the default. The last test is an exclusive or: a left arrow in a
    // left-to-right layout and a right arrow in a right-to-left one both show the left glyph,
    // while a left arrow in a right-to-left layout keeps the right one. Up and down are settled
    // earlier, so the layout direction does not touch them.
    const SvgIcon* glyph = &Glyphs::arrowRight();
    if (element == PE_IndicatorArrowDown)
        glyph = &Glyphs::arrowDown();
    else if (element == PE_IndicatorArrowUp)
        glyph = &Glyphs::arrowUp();
    else if ((element == PE_IndicatorArrowLeft) != (option->direction == Qt::RightToLeft))
        glyph = &Glyphs::arrowLeft();

    const MPalette* palette = MPalette::of(widget);
    QColor color = palette->text(1);
    if (!(option->state & State_Enabled))
        color = palette->text(5);
    else if (option->state & (State_Sunken | State_MouseOver))
        color = palette->text(0);

    const QRect& r = option->rect;
    // The glyph is a square on the shorter side, centred to half a pixel. In a 20x11 rectangle it
    // is 11 wide and starts 4.5 in; at a ratio of 1.5 it is rendered 17 pixels wide, rounded from
    // 16.5.
    const int side = std::min(r.width(), r.height());
    if (side <= 0)
        return;
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int pixels = int(std::lround(side * ratio));
    QImage image = glyph->toImage(QSize(pixels, pixels), Qt::IgnoreAspectRatio);
    image.setDevicePixelRatio(ratio);
    ColorFilter(0, 0, 0, color).apply(&image);
    painter->drawImage(QPointF(r.x() + (r.width() - side) * 0.5, r.y() + (r.height() - side) * 0.5), image);
}

// Routes as drawPrimitive does. A drawer must not ask the proxy for the element it is drawing, as
// that would come straight back to it; it uses its base style pointer for that.
void MStyleImpl::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    for (StyleDrawer* d : m_drawers) {
        if (d->handlesControlElement(element)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            d->drawControl(element, option, painter, widget);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void MStyleImpl::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    for (StyleDrawer* d : m_drawers) {
        if (d->handlesComplexControl(control)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing, true);
            d->drawComplexControl(control, option, painter, widget);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect MStyleImpl::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    if (element == SE_TabBarTabRightButton) {
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            const QSize b = tab->rightButtonSize;
            const int m = scalerOf(widget).scaled(5);
            const QRect& r = tab->rect;
            // QRect's right() is the last pixel, hence the + 1. In a tab from 0 to 99 with a 16
            // wide button and a margin of 5, the button starts at 79 and ends at 94, leaving 5
            // pixels free.
            return QRect(r.right() - b.width() - m + 1, r.top() + (r.height() - b.height()) / 2, b.width(), b.height());
        }
    }
    return QProxyStyle::subElementRect(element, option, widget);
}

QStyle::SubControl MStyleImpl::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& pos,
                                                    const QWidget* widget) const
{
    if (control != CC_Slider)
        return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
    // The rectangles overlap, so the order decides: the handle lies over the groove, and the tick
    // mark strip is as thick as the handle and contains the groove. Tested earlier, the strip
    // would hide both.
    for (SubControl sc : {SC_SliderHandle, SC_SliderGroove, SC_SliderTickmarks}) {
        if (subControlRect(control, option, sc, widget).contains(pos))
            return sc;
    }
    return SC_None;
}

QRect MStyleImpl::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                 const QWidget* widget) const
{
    if (control != CC_Slider)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return QRect();
    const QRect& r = slider->rect;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const int across = horizontal ? r.height() : r.width();
    // A rectangle spanning the option along the slider and `size` wide across it, centred.
    auto narrowed = [&](int size) {
        // An odd remainder goes before the strip: 21 in 24 gives (24 - 21 + 1) / 2 = 2 before it
        // and 1 after.
        const int offset = (across - size + 1) / 2;
        return horizontal ? QRect(r.x(), r.y() + offset, r.width(), size) : QRect(r.x() + offset, r.y(), size, r.height());
    };
    switch (subControl) {
    case SC_SliderGroove:
        return narrowed(pixelMetric(PM_SliderThickness, option, widget));
    case SC_SliderTickmarks:
        return narrowed(pixelMetric(PM_SliderControlThickness, option, widget));
    case SC_SliderHandle: {
        const int t = pixelMetric(PM_SliderControlThickness, option, widget);
        // The handle is square by default; with tick marks it becomes a narrower bar of the same
        // thickness across the slider.
        int l = t;
        if (slider->tickPosition != QSlider::NoTicks)
            l = scalerOf(widget).scaled(isMini(widget) ? 7 : 9);
        const int span = (horizontal ? r.width() : r.height()) - 1;
        // The travel passed in is the slider's length less the handle's, so the handle stays
        // inside at both ends. For a length of 121 and a handle of 21 the span is 120 and the
        // travel 100; the value 5 in a range of 0 to 10 puts the handle at 50 to 70.
        const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition, span - l + 1, slider->upsideDown);
        const QRect across = narrowed(t);
        return horizontal ? QRect(r.x() + pos, across.y(), l, t) : QRect(across.x(), r.y() + pos, t, l);
    }
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

// Values are chosen in unscaled units and scaled once at the end, or returned as they are when
// there is no widget. A new case must not scale its own value, or the factor would be applied
// twice.
int MStyleImpl::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    int value;
    switch (metric) {
    case PM_SliderThickness:
        value = isMini(widget) ? 3 : 4;
        break;
    case PM_SliderControlThickness:
        value = isMini(widget) ? 14 : (widget && widget->testAttribute(Qt::WA_MacSmallSize)) ? 17 : 21;
        break;
    case PM_SliderLength:
        value = 32;
        break;
    case PM_SliderTickmarkOffset:
        value = 0;
        break;
    case PM_SliderSpaceAvailable:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            int t;
            if (slider->tickPosition != QSlider::NoTicks) {
                t = isMini(widget) ? 7 : 9;
            } else {
                t = pixelMetric(PM_SliderControlThickness, option, widget);
                // The nested call returned a scaled thickness, which has to be brought back before
                // it is subtracted from an unscaled width. At a factor of 2 a 242 wide option
                // gives 121 - 21 = 100, scaled to 200 on return.
                if (widget)
                    t = DpiScaler(widget).unscaled(t);
            }
            value = scalerOf(widget).unscaled(slider->rect.width()) - t;
            if (value == -1)
                return QProxyStyle::pixelMetric(metric, option, widget);
        } else {
            value = 4;
        }
        break;
    case PM_SubMenuOverlap:
        value = 2;
        break;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    return widget ? DpiScaler(widget).scaled(value) : value;
}

QSize MStyleImpl::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize, const QWidget* widget) const
{
    const DpiScaler s = scalerOf(widget);
    switch (type) {
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // Submenu items get 16 units more width than plain ones: at a scale of 1, contents of
            // 60x16 become 110x26 against 94x26. Other kinds, such as separators, are sized by the
            // base style.
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
                return contentsSize + s.scaledSize(50, 10);
            if (item->menuItemType == QStyleOptionMenuItem::Normal || item->menuItemType == QStyleOptionMenuItem::DefaultItem)
                return contentsSize + s.scaledSize(34, 10);
        }
        break;
    case CT_MenuBarItem:
        // One side is scaled and then doubled, so both sides get the same whole number of pixels.
        // At a scale of 1, 40x16 becomes 56x20.
        return contentsSize + QSize(2 * s.scaled(8), 2 * s.scaled(2));
    case CT_Slider:
        if (qobject_cast<const QSlider*>(widget)) {
            const int t = pixelMetric(PM_SliderControlThickness, option, widget);
            QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
            // Both directions are held to at least the handle's thickness, so an untrimmed handle
            // fits.
            return size.expandedTo(QSize(t, t));
        }
        break;
    default:
        break;
    }
    return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
}

int MStyleImpl::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_Table_GridLineColor:
        // The hint carries the colour as an integer. The view named in the option decides the
        // palette, with the widget argument as the fallback.
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option))
            return int(MPalette::of(item->widget ? item->widget : widget)->separator().rgba());
        break;
    // A left click on the groove moves the handle straight to that point, and a middle click moves
    // it by a page.
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton;
    case SH_Slider_PageSetButtons:
        return Qt::MiddleButton;
    default:
        break;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon MStyleImpl::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    const SvgIcon* glyph = nullptr;
    if (standardIcon == SP_ArrowLeft)
        glyph = &Glyphs::arrowLeft();
    else if (standardIcon == SP_ArrowRight)
        glyph = &Glyphs::arrowRight();
    else if (standardIcon == SP_LineEditClearButton)
        glyph = &Glyphs::windowClose();
    if (!glyph)
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    // Rendered once, untinted, and reused below for the different states. A glyph that yields no
    // image falls back to the base style's icon.
    const QImage image = glyph->toImage(QSizeF(32, 32), scalerOf(widget), Qt::IgnoreAspectRatio);
    if (image.isNull())
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const MPalette* palette = MPalette::of(widget);
    auto pixmap = [&](const QColor& background, const QColor& glyphColor) {
        QPixmap p(image.size());
        p.setDevicePixelRatio(image.devicePixelRatio());
        p.fill(background);
        // Tints a copy so that the next state starts from the untinted glyph. The pixmap has the
        // image's pixel size and ratio, so the drawing at 0, 0 fills it exactly.
        QImage tinted = image;
        ColorFilter(0, 0, 0, glyphColor).apply(&tinted);
        QPainter painter(&p);
        painter.drawImage(QPoint(0, 0), tinted);
        return p;
    };
    QIcon icon;
    // The colours are fixed in the pixmaps here, so an icon already handed out keeps them after a
    // palette change and has to be requested again.
    icon.addPixmap(pixmap(Qt::transparent, palette->text(1)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(pixmap(palette->text(5), palette->accent()), QIcon::Normal, QIcon::On);
    icon.addPixmap(pixmap(Qt::transparent, palette->text(0)), QIcon::Active, QIcon::Off);
    icon.addPixmap(pixmap(palette->text(5), palette->accent()), QIcon::Active, QIcon::On);
    const QPixmap disabled = pixmap(Qt::transparent, palette->text(5));
    icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
    icon.addPixmap(disabled, QIcon::Disabled, QIcon::On);
    return icon;
}
}
