/*
 * Turns a FigureState into a finished image for each kind of switch. The drawings start from a
 * transparent image that carries the device pixel ratio, set up a painter scaled to a small design
 * box, and then use fixed design coordinates. Nothing is kept between calls, so the result depends
 * on the state and its palette alone.
 */
#include <qtaux_gui/check_box/impl/FigureState.h>

#include <qtaux_gui/palette/ColorFilter.h>
#include <qtaux_gui/palette/ColorUtil.h>

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace mcheck_box_impl
{
namespace
{
QImage blankImage(const FigureState& s)
{
    // Rounding comes after multiplying by the ratio: a side of 17 at ratio 1.5 is 25.5 and gives
    // 26 pixels.
    QImage image(int(std::lround(s.size.width() * s.devicePixelRatio)),
                 int(std::lround(s.size.height() * s.devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    // Set before a painter opens the image, so that the drawings can work in logical units.
    image.setDevicePixelRatio(s.devicePixelRatio);
    // A new QImage has uninitialised pixels; the areas around the figure must be cleared to
    // transparent.
    image.fill(0);
    return image;
}

void beginDesignBox(QPainter* painter, const FigureState& s, double designWidth)
{
    painter->setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately: 24 x 24 with a design width of 16 scales both by 1.5,
    // while a size of other proportions stretches the figure.
    painter->scale(s.size.width() / designWidth, s.size.height() / 16.0);
}

QColor disabledLook(const FigureState& s, const QColor& c)
{
    if (s.isEnabled)
        return c;
    const bool dark = s.palette->isDark();
    return ColorFilter(0, dark ? -50 : -20, dark ? -50 : 50, QColor()).applied(c);
}

QColor blackOrWhite(const FigureState& s)
{
    return s.palette->isDark() ? QColor(Qt::black) : QColor(Qt::white);
}
}

QColor interpolateColor(const QColor& a, const QColor& b, double t)
{
    // Truncation is towards zero, so the result leans to a: from 5 to 10 at 0.5 gives 7, from 10
    // to 5 gives 8.
    auto mix = [t](int x, int y) { return x + int(std::trunc((y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

QImage drawCheckBox(const FigureState& s)
{
    QImage image = blankImage(s);
    QPainter painter(&image);
    beginDesignBox(&painter, s, 16);
    const MPalette* p = s.palette;
    QColor fill;
    // The disabled fill is a grey of the palette itself and does not pass through disabledLook;
    // only the border does.
    if (!s.isEnabled)
        fill = ColorUtil::average({p->gray4(), p->gray5()});
    else
        fill = s.isChecked ? p->accent() : blackOrWhite(s);
    QColor border = s.isChecked && s.isEnabled ? p->accent()
                                               : (p->isDark() ? QColor(0xB4, 0xB4, 0xB4) : QColor(0x75, 0x75, 0x75));
    border = disabledLook(s, border);
    painter.setBrush(fill);
    painter.setPen(QPen(border, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    // The half-unit inset makes the 1-unit pen fill the box exactly: its outer edges fall on 0 and
    // 16.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    if (s.isChecked) {
        painter.setBrush(Qt::NoBrush);
        // When disabled, the mark reuses the border colour, which disabledLook has already
        // treated, so it must not be filtered again.
        painter.setPen(QPen(s.isEnabled ? QColor(Qt::white) : border, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF mark[] = {{13, 5}, {6.5, 11.5}, {3.5, 8.5}};
        painter.drawPolyline(mark, 3);
    }
    return image;
}

QImage drawRadioButton(const FigureState& s)
{
    QImage image = blankImage(s);
    QPainter painter(&image);
    beginDesignBox(&painter, s, 16);
    const MPalette* p = s.palette;
    const QColor fill = disabledLook(s, s.isChecked ? p->accent() : blackOrWhite(s));
    const QColor border = disabledLook(s, s.isChecked ? p->accent() : QColor(0x80, 0x80, 0x80));
    painter.setBrush(fill);
    painter.setPen(QPen(border, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    if (s.isChecked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(disabledLook(s, QColor(Qt::white)));
        // From 4 to 12 on both axes, which centres the dot in the 16-unit box.
        painter.drawEllipse(QRectF(4, 4, 8, 8));
    }
    return image;
}

QImage drawRotarySwitch(const FigureState& s)
{
    QImage image = blankImage(s);
    QPainter painter(&image);
    beginDesignBox(&painter, s, 16);
    const MPalette* p = s.palette;
    const QColor fill = disabledLook(s, s.isChecked ? p->accent() : blackOrWhite(s));
    const QColor border = disabledLook(s, s.isChecked ? p->accent() : QColor(0x80, 0x80, 0x80));
    painter.setPen(QPen(border, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(fill);
    // Unchecked, the tip points right at (11, 8); checked, the right angle at (12, 12) points to
    // the lower right.
    const QPolygonF right{{5, 14}, {5, 2}, {11, 8}};
    const QPolygonF lowerRight{{4, 12}, {12, 4}, {12, 12}};
    painter.drawPolygon(s.isChecked ? lowerRight : right, Qt::OddEvenFill);
    return image;
}

QImage drawToggleSwitch(const FigureState& s)
{
    QImage image = blankImage(s);
    QPainter painter(&image);
    beginDesignBox(&painter, s, 32);
    const MPalette* p = s.palette;
    // Colour and knob follow position, not isChecked, so that the frames between off and on can be
    // drawn.
    const QColor track = disabledLook(s, interpolateColor(QColor(0x80, 0x80, 0x80), p->accent(), s.position));
    painter.setBrush(track);
    painter.setPen(QPen(track, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The radius is half the height of 11, which makes the track's ends semicircles.
    painter.drawRoundedRect(QRectF(0.5, 2.5, 31, 11), 5.5, 5.5);
    painter.setBrush(disabledLook(s, blackOrWhite(s)));
    painter.setPen(QPen(track, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The knob's left edge runs from 0.5 at position 0 through 8.5 at 0.5 to 16.5 at 1, where its
    // right edge meets the track's end at 31.5. It is drawn after the track to cover it.
    painter.drawEllipse(QRectF(16 * s.position + 0.5, 0.5, 15, 15));
    return image;
}

QImage drawUpDownSwitch(const FigureState& s)
{
    QImage image = blankImage(s);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // This figure has its own 18 x 10 design box, fitted without distortion and centred. In 18 x
    // 18 it keeps scale 1 and moves down by 4.
    const QSizeF fitted = QSizeF(18, 10).scaled(QSizeF(s.size), Qt::KeepAspectRatio);
    painter.translate((s.size.width() - fitted.width()) / 2, (s.size.height() - fitted.height()) / 2);
    painter.scale(fitted.width() / 18, fitted.height() / 10);
    const QColor color = disabledLook(s, s.palette->isDark() ? QColor(Qt::white) : QColor(Qt::black));
    painter.setPen(QPen(color, 1.0));
    painter.setBrush(Qt::NoBrush);
    const QPointF up[] = {{4, 8}, {9, 2}, {14, 8}};
    const QPointF down[] = {{4, 2}, {9, 8}, {14, 2}};
    painter.drawPolyline(s.isChecked ? down : up, 3);
    return image;
}
}
