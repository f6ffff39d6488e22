/*
 * Renders single elements of the style through QPainter into small in-memory images and compares
 * chosen pixels, or asks the style for metrics and sizes, so expected values are concrete numbers
 * and palette colours. Before a test function or data row runs, a fresh style is built around
 * Fusion and kept in the one shared member. Data functions supply style states with expected
 * colours, and the matching test draws that state and samples the image. Where a part's position
 * matters, a separate Fusion style usually supplies the rectangle, so these tests also rely on the
 * style keeping Fusion's geometry. Only the groove click test shows a window and sends mouse
 * events.
 */
#include <test_support/TestMain.h>

#include <qtaux_gui/palette/ColorUtil.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/style/MStyle.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <memory>

namespace
{
// A widget on a screen of the given DPI: DpiScaler reads these device metrics.
class DpiWidget : public QWidget
{
public:
    // The DPI is fixed for the widget's lifetime, so scaled metrics can be tested without a real
    // high-DPI screen.
    explicit DpiWidget(int dpi) : m_dpi(dpi) {}

protected:
    int metric(PaintDeviceMetric m) const override
    {
        // Only the logical DPI is faked. Size, depth and the other metrics still come from
        // QWidget, so the widget otherwise behaves normally.
        if (m == PdmDpiX || m == PdmDpiY)
            return m_dpi;
        return QWidget::metric(m);
    }

private:
    int m_dpi;
};

// The fill is required because a new QImage holds uninitialised pixels. With the transparent
// default, a drawn colour can be read back with its own alpha; tests that pass white read the
// blended result instead.
QImage blank(QSize size, QColor fill = Qt::transparent)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

// Each channel, alpha included, may differ by up to the tolerance. The default of 2 absorbs
// rounding from blending and premultiplied storage: 100 against 102 passes, 100 against 103 fails.
bool near(QColor a, QColor b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// The list runs from the bottom layer to the top one, so swapping the arguments gives a different
// colour when the upper one is translucent.
QColor over(const QColor& below, const QColor& above)
{
    return ColorUtil::composite({below, above});
}

// Sum of the three channel differences, from 0 to 765. Alpha is left out, so both colours should
// already be composited onto something opaque.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// What was drawn over a plain `background` inside `area`: the number of such pixels on each row
// that has any, and the one farthest from the background (a glyph's or a shape's fully covered
// pixel, in the colour it was drawn in).
struct Ink
{
    // Rows without ink are not recorded, so the first and last entries are the topmost and
    // bottommost inked rows. Comparing those two widths tells which way a triangle points.
    QList<int> rowWidths;
    QRect bounds;
    // Stays an invalid colour when nothing was drawn, so check that rowWidths is not empty before
    // relying on it.
    QColor strongest;
};

// Scans the area row by row, borders included. The area must lie inside the image and should leave
// out frame or divider lines, which would otherwise count as ink and spoil the widths and bounds.
Ink inkOver(const QImage& image, const QRect& area, const QColor& background)
{
    Ink ink;
    int farthest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int width = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int d = distance(c, background);
            // Small deviations are treated as background: a pixel that is off by 8 in all three
            // channels sums to 24 and is still skipped, while 25 counts as ink.
            if (d <= 24)
                continue;
            ++width;
            ink.bounds |= QRect(x, y, 1, 1);
            // The strict comparison keeps the first of several equally distant pixels. Antialiased
            // edge pixels are nearer to the background, so a fully covered pixel wins over them.
            if (d > farthest) {
                farthest = d;
                ink.strongest = c;
            }
        }
        if (width)
            ink.rowWidths << width;
    }
    return ink;
}

// Includes the alpha in the failure message, which the plain name() leaves out.
QString text(const QColor& color)
{
    return color.name(QColor::HexArgb);
}
}

class TestStyle : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so attributes or state left
    // in one style cannot leak into the next case.
    void init() { m_style.reset(MStyle::create(QStyleFactory::create("Fusion"))); }

    void sliderMetrics();
    void menuItemSizes();
    void rightToLeftLeftArrowPointsRight();
    void unregisteredElementDrawnByBaseStyle();
    void checkBoxInMenuShowsOnlyMark();
    void disabledCheckedRadioDot();
    void listWidgetItemFills_data();
    void listWidgetItemFills();
    void lineEditFrameFollowsFocus_data();
    void lineEditFrameFollowsFocus();
    void sliderTicks();
    void leftClickOnGrooveJumps();
    void standardIcons();
    void headerSectionStates_data();
    void headerSectionStates();
    void sliderFillFollowsPosition();
    void subMenuArrowFollowsDirection();
    void spinBoxParts_data();
    void spinBoxParts();
    void comboBoxParts_data();
    void comboBoxParts();
    void groupBoxTitleAndFrame_data();
    void groupBoxTitleAndFrame();
    void tabParts_data();
    void tabParts();
    void menuBarParts_data();
    void menuBarParts();
    void viewItemCheckMark_data();
    void viewItemCheckMark();

private:
    std::unique_ptr<MStyle> m_style;
};

// Checks metrics at the default DPI, at 144 DPI and with the mini size attribute. The order
// matters for the widget: once the attribute is set it stays set, so the regular 144 DPI values
// are read first.
void TestStyle::sliderMetrics()
{
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderControlThickness, nullptr, nullptr), 21);
    DpiWidget hi(144);
    // 144 DPI is 1.5 times 96, so 21 becomes 31.5, which is rounded up to 32. The groove thickness
    // goes from 4 to 6 by the same factor.
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderControlThickness, nullptr, &hi), 32);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderThickness, nullptr, &hi), 6);
    hi.setAttribute(Qt::WA_MacMiniSize);
    // The attribute on the widget selects a smaller control: at the same 144 DPI the thickness
    // drops from 32 to 21.
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderControlThickness, nullptr, &hi), 21);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderLength, nullptr, nullptr), 32);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SubMenuOverlap, nullptr, nullptr), 2);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderSpaceAvailable, nullptr, nullptr), 4);
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 100, 30);
    // The space the handle can travel is the slider's length minus the handle's: 100 - 21 = 79 for
    // the round-sized handle, and 100 - 9 = 91 once tick marks switch to the narrow one. Without
    // an option there is no length to subtract from, and a constant 4 comes back.
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, nullptr), 100 - 21);
    slider.tickPosition = QSlider::TicksBelow;
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, nullptr), 100 - 9);
}

// Pins the padding added around the contents. A menu bar item grows from 40 x 20 by 16 and 4 to 56
// x 24.
void TestStyle::menuItemSizes()
{
    QCOMPARE(m_style->sizeFromContents(QStyle::CT_MenuBarItem, nullptr, QSize(40, 20), nullptr), QSize(56, 24));
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::SubMenu;
    // A normal item adds 34 to the width and 10 to the height, giving 74 x 30. A submenu item adds
    // 16 more in width, giving 90, at the same height.
    QCOMPARE(m_style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 20), nullptr), QSize(90, 30));
    item.menuItemType = QStyleOptionMenuItem::Normal;
    QCOMPARE(m_style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 20), nullptr), QSize(74, 30));
    QSlider slider;
    QStyleOptionSlider option;
    const QSize s = m_style->sizeFromContents(QStyle::CT_Slider, &option, QSize(5, 5), &slider);
    // Contents smaller than the handle must not shrink the slider: 5 x 5 has to grow to at least
    // the 21 pixel control thickness in both directions.
    QVERIFY(s.width() >= 21 && s.height() >= 21);
}

// In a right-to-left layout the two horizontal arrows swap. Whole images are compared, so the
// swapped arrow must match its counterpart pixel for pixel.
void TestStyle::rightToLeftLeftArrowPointsRight()
{
    auto draw = [&](QStyle::PrimitiveElement element, Qt::LayoutDirection direction) {
        QStyleOption option;
        option.rect = QRect(2, 2, 16, 16);
        option.state = QStyle::State_Enabled;
        option.direction = direction;
        QImage image = blank(QSize(20, 20));
        QPainter p(&image);
        m_style->drawPrimitive(element, &option, &p, nullptr);
        return image;
    };
    const QImage rtlLeft = draw(QStyle::PE_IndicatorArrowLeft, Qt::RightToLeft);
    QCOMPARE(rtlLeft, draw(QStyle::PE_IndicatorArrowRight, Qt::LeftToRight));
    // Without this check the test would also pass if both directions drew the same picture, or
    // nothing at all.
    QVERIFY(rtlLeft != draw(QStyle::PE_IndicatorArrowLeft, Qt::LeftToRight));
    QCOMPARE(draw(QStyle::PE_IndicatorArrowRight, Qt::RightToLeft), draw(QStyle::PE_IndicatorArrowLeft, Qt::LeftToRight));
}

// A progress bar has to come out exactly as a separately created Fusion style draws it, which
// shows that the element is passed on to the base style unchanged.
void TestStyle::unregisteredElementDrawnByBaseStyle()
{
    std::unique_ptr<QStyle> reference(QStyleFactory::create("Fusion"));
    QStyleOptionProgressBar option;
    option.rect = QRect(0, 0, 160, 24);
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    option.progress = 40;
    option.textVisible = false;
    // The palette is set explicitly and the option is shared by both draws, so the style is the
    // only thing that differs between the images.
    option.palette = QApplication::palette();
    auto draw = [&](const QStyle* style) {
        QImage image = blank(option.rect.size(), Qt::white);
        QPainter p(&image);
        style->drawControl(QStyle::CE_ProgressBar, &option, &p, nullptr);
        return image;
    };
    const QImage ours = draw(m_style.get());
    QCOMPARE(ours, draw(reference.get()));
    // Two empty images would be equal too, so the bar must also differ from the untouched white
    // background.
    QVERIFY(ours != blank(option.rect.size(), Qt::white));
}

// The same primitive with the same option is drawn twice and only the widget differs: inside a
// QMenu just the mark appears, elsewhere the box behind it as well.
void TestStyle::checkBoxInMenuShowsOnlyMark()
{
    QMenu menu;
    QWidget plain;
    auto draw = [&](const QWidget* widget) {
        QStyleOptionButton option;
        option.rect = QRect(0, 0, 14, 14);
        option.state = QStyle::State_Enabled | QStyle::State_On;
        QImage image = blank(QSize(14, 14));
        QPainter p(&image);
        m_style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, widget);
        return image;
    };
    const QImage inMenu = draw(&menu);
    // Opposite corners are used because a box would cover them while a bare mark does not reach
    // them.
    QCOMPARE(qAlpha(inMenu.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(inMenu.pixel(13, 13)), 0);
    int ink = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            ink += qAlpha(inMenu.pixel(x, y)) > 0;
    // Transparent corners alone would also hold for an empty image, so some pixels of the mark are
    // required.
    QVERIFY(ink > 5);
    const QImage outside = draw(&plain);
    QVERIFY(qAlpha(outside.pixel(0, 0)) > 0);
    QVERIFY(qAlpha(outside.pixel(2, 2)) > 0);
}

void TestStyle::disabledCheckedRadioDot()
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 14, 14);
    // Leaving out State_Enabled is what makes the button disabled; there is no separate flag for
    // it.
    option.state = QStyle::State_On;
    QImage image = blank(QSize(14, 14), Qt::white);
    {
        QPainter p(&image);
        m_style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &p, nullptr);
    }
    const MPalette* palette = MPalette::defaultPalette();
    // The centre pixel is predicted by stacking the layers in drawing order: the white image, the
    // indicator's background, then the dot. The disabled dot uses text(2), the enabled one below
    // text(0).
    const QColor expected = ColorUtil::composite({QColor(Qt::white), palette->background(0), palette->text(2)});
    QVERIFY2(near(image.pixelColor(7, 7), expected), qPrintable(image.pixelColor(7, 7).name()));
    option.state = QStyle::State_Enabled | QStyle::State_On;
    // The image is reused, so it is cleared first; otherwise the translucent layers would blend
    // with the previous drawing.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        m_style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &p, nullptr);
    }
    QVERIFY(near(image.pixelColor(7, 7), ColorUtil::composite({QColor(Qt::white), palette->background(0), palette->text(0)})));
}

void TestStyle::listWidgetItemFills_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("alpha");
    // The row's colour is the same in both cases and only the opacity differs: 152 when selected
    // and half of that, 76, when hovered.
    QTest::newRow("selected") << int(QStyle::State_Enabled | QStyle::State_Selected) << 152;
    QTest::newRow("hovered") << int(QStyle::State_Enabled | QStyle::State_MouseOver) << 76;
}

void TestStyle::listWidgetItemFills()
{
    QFETCH(int, state);
    QFETCH(int, alpha);
    QListWidget list;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 30, 10);
    option.state = QStyle::State(state);
    QImage image = blank(QSize(30, 10));
    {
        QPainter p(&image);
        // The list is passed as the widget so that the style can tell what kind of view the item
        // belongs to.
        m_style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &p, &list);
    }
    const QColor c = image.pixelColor(15, 5);
    // Alpha is checked exactly and the colour separately with a tolerance. Reading a premultiplied
    // pixel divides by alpha, so at 76 one stored step is worth about 255 / 76 = 3.4 levels, an
    // error of up to 1.7 after rounding.
    QCOMPARE(c.alpha(), alpha);
    QVERIFY2(near(QColor(c.red(), c.green(), c.blue()), QColor(0x41, 0x9F, 0xD9)), qPrintable(c.name()));
}

void TestStyle::lineEditFrameFollowsFocus_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("accent");
    QTest::newRow("focused, editable") << int(QStyle::State_Enabled | QStyle::State_HasFocus) << true;
    // Focus alone is not enough for the accent: a field that cannot be edited keeps the ordinary
    // border even when focused.
    QTest::newRow("focused, read-only") << int(QStyle::State_Enabled | QStyle::State_HasFocus | QStyle::State_ReadOnly) << false;
    QTest::newRow("unfocused") << int(QStyle::State_Enabled) << false;
}

void TestStyle::lineEditFrameFollowsFocus()
{
    QFETCH(int, state);
    QFETCH(bool, accent);
    QStyleOptionFrame option;
    option.rect = QRect(0, 0, 40, 20);
    option.lineWidth = 1;
    option.state = QStyle::State(state);
    QImage image = blank(QSize(40, 20));
    {
        QPainter p(&image);
        m_style->drawPrimitive(QStyle::PE_FrameLineEdit, &option, &p, nullptr);
    }
    const MPalette* palette = MPalette::defaultPalette();
    // The image was transparent, so the frame pixel keeps the palette colour with its own alpha
    // and needs no compositing before the comparison.
    const QColor expected = accent ? palette->accentTranslucent() : palette->border();
    QVERIFY2(near(image.pixelColor(20, 0), expected), qPrintable(image.pixelColor(20, 0).name(QColor::HexArgb)));
    // The primitive draws only the frame. A filled centre would paint over whatever the line edit
    // has there.
    QCOMPARE(qAlpha(image.pixel(20, 10)), 0);
}

void TestStyle::sliderTicks()
{
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 200, 30);
    option.state = QStyle::State_Enabled;
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    // Position 10 lies between the ticks at 0 and 25, so the handle hides neither of them.
    option.sliderPosition = 10;
    option.sliderValue = 10;
    option.tickPosition = QSlider::TicksBelow;
    option.tickInterval = 25;
    option.subControls = QStyle::SC_All;
    const QRect groove = m_style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, nullptr);
    const QRect handle = m_style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, nullptr);
    // The 4 pixel groove is centred in the height of 30 and covers rows 13 to 16. The handle, 9 x
    // 21 with tick marks, covers rows 5 to 25.
    QCOMPARE(groove, QRect(0, 13, 200, 4));
    QCOMPARE(handle.size(), QSize(9, 21));
    QCOMPARE(handle.top(), 5);
    QImage image = blank(QSize(200, 30), Qt::white);
    {
        QPainter p(&image);
        m_style->drawComplexControl(QStyle::CC_Slider, &option, &p, nullptr);
    }
    // A row through the ticks but outside the groove: count the runs of ink beside the handle.
    const int y = 11;
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < 200; ++x) {
        // The handle crosses this row too, so its columns are skipped; they would otherwise add a
        // run that is not a tick.
        const bool ink = !(x >= handle.left() && x <= handle.right()) && qGray(image.pixel(x, y)) < 250;
        if (ink && !inRun)
            ++runs;
        inRun = ink;
    }
    // A range of 0 to 100 with an interval of 25 gives ticks at 0, 25, 50, 75 and 100.
    QCOMPARE(runs, 5);
    // With tick marks there is never a blue part.
    for (int x = 0; x < 200; ++x) {
        // Row 15 runs through the groove. The margin of 60 lets greys and slight tints pass and
        // rejects only a clearly blue fill, also under the handle.
        const QColor c = image.pixelColor(x, 15);
        QVERIFY(!(c.blue() > c.red() + 60));
    }
}

// A left click moves the handle to the click position, while paging is left to the middle button.
// It needs a shown widget because QSlider itself turns the mouse events into values.
void TestStyle::leftClickOnGrooveJumps()
{
    QSlider slider(Qt::Horizontal);
    // setStyle() does not take ownership, so the style must outlive the slider. It does, being a
    // member while the slider is local.
    slider.setStyle(m_style.get());
    slider.setRange(0, 100);
    slider.setPageStep(10);
    slider.resize(200, 30);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(150, 15));
    // The click is at 150 of 200, about three quarters along. A page step from 0 would only reach
    // 10, so a value between 60 and 85 proves the jump.
    QVERIFY2(slider.value() > 60 && slider.value() < 85, qPrintable(QString::number(slider.value())));
    QTest::mouseClick(&slider, Qt::MiddleButton, {}, QPoint(20, 15));
    QVERIFY(slider.value() < 80);
    QCOMPARE(m_style->styleHint(QStyle::SH_Slider_PageSetButtons, nullptr, nullptr), int(Qt::MiddleButton));
}

void TestStyle::standardIcons()
{
    const QIcon clear = m_style->standardIcon(QStyle::SP_LineEditClearButton, nullptr, nullptr);
    const QImage disabled = clear.pixmap(QSize(32, 32), QIcon::Disabled, QIcon::Off).toImage();
    const QColor text5 = MPalette::defaultPalette()->text(5);
    int inked = 0;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x) {
            const QColor c = disabled.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++inked;
            // Antialiased pixels may vary in alpha but not in colour, hence exact equality for any
            // pixel that is not fully transparent.
            QVERIFY(c.red() == text5.red() && c.green() == text5.green() && c.blue() == text5.blue());
        }
    // Guards against an empty icon, for which the loop above would have nothing to check.
    QVERIFY(inked > 10);
    std::unique_ptr<QStyle> reference(QStyleFactory::create("Fusion"));
    const QIcon trash = m_style->standardIcon(QStyle::SP_TrashIcon, nullptr, nullptr);
    // An icon the style does not supply itself must match Fusion's, compared here at 16 pixels.
    QCOMPARE(trash.pixmap(16).toImage(), reference->standardIcon(QStyle::SP_TrashIcon).pixmap(16).toImage());
}

void TestStyle::headerSectionStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("expected");
    const MPalette* palette = MPalette::defaultPalette();
    QTest::newRow("hovered") << int(QStyle::State_Enabled | QStyle::State_MouseOver) << palette->accentTranslucent();
    // darker(200) halves the brightness and keeps the alpha, so the pressed section is a darker
    // version of the hovered one with the same translucency.
    QTest::newRow("pressed") << int(QStyle::State_Enabled | QStyle::State_Sunken) << palette->accentTranslucent().darker(200);
}

void TestStyle::headerSectionStates()
{
    QFETCH(int, state);
    QFETCH(QColor, expected);
    QStyleOptionHeader option;
    option.rect = QRect(0, 0, 60, 20);
    option.orientation = Qt::Horizontal;
    option.state = QStyle::State(state);
    QImage image = blank(QSize(60, 20));
    {
        QPainter p(&image);
        m_style->drawControl(QStyle::CE_HeaderSection, &option, &p, nullptr);
    }
    QVERIFY2(near(image.pixelColor(30, 10), expected), qPrintable(image.pixelColor(30, 10).name(QColor::HexArgb)));
    // A plain section gets only its right and bottom lines over the base colour.
    option.state = QStyle::State_Enabled;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        m_style->drawControl(QStyle::CE_HeaderSection, &option, &p, nullptr);
    }
    // The expected colours come from the option's own palette here, not from MPalette. The right
    // line is column 59 and the bottom line row 19; column 0 stays plain, so there is no left
    // line.
    QCOMPARE(image.pixelColor(30, 10), option.palette.color(QPalette::Base));
    QVERIFY(image.pixelColor(59, 10) != option.palette.color(QPalette::Base));
    QVERIFY(image.pixelColor(30, 19) != option.palette.color(QPalette::Base));
    QCOMPARE(image.pixelColor(0, 10), option.palette.color(QPalette::Base));
}

// Without tick marks the groove is coloured from its start up to the handle. Row 15 is sampled on
// both sides of a handle standing near the middle.
void TestStyle::sliderFillFollowsPosition()
{
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 200, 30);
    option.state = QStyle::State_Enabled;
    option.orientation = Qt::Horizontal;
    option.minimum = 0;
    option.maximum = 100;
    option.subControls = QStyle::SC_All;
    auto blueAt = [&](int position, int x) {
        // The option is captured by reference, so each call changes the shared option and leaves
        // the other fields as they were.
        option.sliderPosition = position;
        QImage image = blank(QSize(200, 30), Qt::white);
        QPainter p(&image);
        m_style->drawComplexControl(QStyle::CC_Slider, &option, &p, nullptr);
        p.end();
        const QColor c = image.pixelColor(x, 15);
        return c.blue() > c.red() + 60;
    };
    // At 0 the handle is at the left end and column 40 is not filled. At 50 it is near column 100,
    // so column 40 is filled and column 160 is not.
    QVERIFY(!blueAt(0, 40));
    QVERIFY(blueAt(50, 40));
    QVERIFY(!blueAt(50, 160));
}

void TestStyle::subMenuArrowFollowsDirection()
{
    // Returns the columns that contain any drawn pixel, in ascending order and each once, because
    // the inner loop stops at the first hit. The item has no text or icon, which leaves the arrow
    // as the ink.
    auto inkColumns = [&](Qt::LayoutDirection direction) {
        QStyleOptionMenuItem option;
        option.rect = QRect(0, 0, 120, 30);
        option.state = QStyle::State_Enabled;
        option.menuItemType = QStyleOptionMenuItem::SubMenu;
        option.direction = direction;
        QImage image = blank(QSize(120, 30));
        QPainter p(&image);
        m_style->drawControl(QStyle::CE_MenuItem, &option, &p, nullptr);
        p.end();
        QList<int> columns;
        for (int x = 0; x < 120; ++x)
            for (int y = 0; y < 30; ++y)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    columns.append(x);
                    break;
                }
        return columns;
    };
    const QList<int> ltr = inkColumns(Qt::LeftToRight);
    const QList<int> rtl = inkColumns(Qt::RightToLeft);
    QVERIFY(!ltr.isEmpty() && !rtl.isEmpty());
    // The first inked column must lie beyond 100 of 120, so nothing is drawn further left. In the
    // mirrored case the last one must lie before 20.
    QVERIFY(ltr.first() > 100);
    QVERIFY(rtl.last() < 20);
}

void TestStyle::spinBoxParts_data()
{
    QTest::addColumn<int>("symbols");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<bool>("arrows");
    QTest::newRow("arrows") << int(QAbstractSpinBox::UpDownArrows) << true << true << true;
    QTest::newRow("arrows, disabled") << int(QAbstractSpinBox::UpDownArrows) << false << true << true;
    QTest::newRow("plus and minus") << int(QAbstractSpinBox::PlusMinus) << true << true << false;
    // Without buttons neither the separator nor the arrows may appear. The plus and minus row
    // keeps the separator but skips the triangle checks.
    QTest::newRow("no buttons") << int(QAbstractSpinBox::NoButtons) << true << false << false;
}

// The field in Base, a frame in border, the buttons split off by a border line, and triangles in
// text(1) pointing up and down.
void TestStyle::spinBoxParts()
{
    QFETCH(int, symbols);
    QFETCH(bool, enabled);
    QFETCH(bool, separator);
    QFETCH(bool, arrows);
    QStyleOptionSpinBox option;
    option.rect = QRect(0, 0, 80, 24);
    option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = QAbstractSpinBox::ButtonSymbols(symbols);
    QImage image = blank(option.rect.size(), Qt::white);
    {
        QPainter p(&image);
        m_style->drawComplexControl(QStyle::CC_SpinBox, &option, &p, nullptr);
    }
    const MPalette* palette = MPalette::defaultPalette();
    const QColor base = palette->qpalette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base);
    // The border colour can be translucent, so the line is predicted on top of the field's base
    // for the matching colour group.
    const QColor line = over(base, palette->border());
    QVERIFY2(near(image.pixelColor(10, 12), base), qPrintable(text(image.pixelColor(10, 12))));
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QRect frame = fusion->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxFrame, nullptr);
    QVERIFY(near(image.pixelColor(frame.left() + 10, frame.top()), line));
    QStyleOptionSpinBox withArrows = option;
    // The button rectangles are requested as if arrows were shown, so that the NoButtons case also
    // has a place to look and can prove that no line is there.
    withArrows.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    const QRect up = fusion->subControlRect(QStyle::CC_SpinBox, &withArrows, QStyle::SC_SpinBoxUp, nullptr);
    const QRect down = fusion->subControlRect(QStyle::CC_SpinBox, &withArrows, QStyle::SC_SpinBoxDown, nullptr);
    // Compared with the flag instead of just verified, so the pixel must be in the line colour
    // where a separator is expected and must not be where none is.
    QCOMPARE(near(image.pixelColor(up.left(), up.bottom()), line), separator);
    if (!arrows)
        return;
    // Shrinking each rectangle by one pixel keeps the frame and the separator out of the count.
    // Row widths that grow downwards mean the apex is at the top, and shrinking ones that it is at
    // the bottom.
    const Ink upInk = inkOver(image, up.adjusted(1, 1, -1, -1), base);
    const Ink downInk = inkOver(image, down.adjusted(1, 1, -1, -1), base);
    QVERIFY(upInk.rowWidths.size() >= 2 && downInk.rowWidths.size() >= 2);
    QVERIFY(upInk.rowWidths.first() < upInk.rowWidths.last());
    QVERIFY(downInk.rowWidths.first() > downInk.rowWidths.last());
    const QColor arrow = over(base, palette->text(1));
    // The limit of 60 is wider than in near() because a small antialiased triangle may have no
    // fully covered pixel.
    QVERIFY2(distance(upInk.strongest, arrow) < 60, qPrintable(text(upInk.strongest) + " " + text(arrow)));
    QVERIFY2(distance(downInk.strongest, arrow) < 60, qPrintable(text(downInk.strongest)));
}

void TestStyle::comboBoxParts_data()
{
    const MPalette* palette = MPalette::defaultPalette();
    const QColor base = palette->qpalette().color(QPalette::Active, QPalette::Base);
    const QColor disabledBase = palette->qpalette().color(QPalette::Disabled, QPalette::Base);
    // The hover colour is laid over the white image, not over Base: it replaces the normal fill
    // instead of tinting it.
    const QColor hovered = over(Qt::white, palette->accentTranslucent());
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("frame");
    QTest::newRow("plain") << int(QStyle::State_Enabled) << base << palette->border();
    QTest::newRow("hovered") << int(QStyle::State_Enabled | QStyle::State_MouseOver) << hovered << palette->border();
    QTest::newRow("focused") << int(QStyle::State_Enabled | QStyle::State_HasFocus) << base << palette->accentTranslucent();
    QTest::newRow("disabled") << int(QStyle::State_None) << disabledBase << palette->border();
    // Being disabled wins over the hover, so the expected colours equal those of the plain
    // disabled row.
    QTest::newRow("hovered, disabled") << int(QStyle::State_MouseOver) << disabledBase << palette->border();
}

// The fill follows the hover, the frame the focus, and the arrow is a triangle in text(2) with
// its apex at the bottom.
void TestStyle::comboBoxParts()
{
    QFETCH(int, state);
    QFETCH(QColor, fill);
    QFETCH(QColor, frame);
    QStyleOptionComboBox option;
    option.rect = QRect(0, 0, 120, 24);
    option.state = QStyle::State(state);
    option.subControls = QStyle::SC_All;
    option.frame = true;
    QImage image = blank(option.rect.size(), Qt::white);
    {
        QPainter p(&image);
        m_style->drawComplexControl(QStyle::CC_ComboBox, &option, &p, nullptr);
    }
    QVERIFY2(near(image.pixelColor(10, 12), fill), qPrintable(text(image.pixelColor(10, 12))));
    // The frame is drawn on top of the fill, so the expected edge colour changes with the hover
    // even where the frame colour does not.
    QVERIFY2(near(image.pixelColor(60, 0), over(fill, frame)), qPrintable(text(image.pixelColor(60, 0))));
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QRect arrowArea = fusion->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, nullptr);
    // The ink is measured against the row's own fill. Using Base would count the whole hovered
    // background as part of the arrow.
    const Ink arrow = inkOver(image, arrowArea.adjusted(1, 1, -1, -1), fill);
    QVERIFY(arrow.rowWidths.size() >= 3);
    QVERIFY(arrow.rowWidths.first() > arrow.rowWidths.last());
    const QColor expected = over(fill, MPalette::defaultPalette()->text(2));
    QVERIFY2(distance(arrow.strongest, expected) < 60, qPrintable(text(arrow.strongest) + " " + text(expected)));
}

void TestStyle::groupBoxTitleAndFrame_data()
{
    const QPalette& qpalette = MPalette::defaultPalette()->qpalette();
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("title");
    QTest::newRow("enabled") << int(QStyle::State_Enabled) << qpalette.color(QPalette::Active, QPalette::Text);
    // The disabled row expects Text from the Disabled group, so the title's group follows the
    // option's state.
    QTest::newRow("disabled") << int(QStyle::State_None) << qpalette.color(QPalette::Disabled, QPalette::Text);
}

// The title takes the kit palette's Text of the enabled group, whatever the option brought; the
// frame is drawn in border.
void TestStyle::groupBoxTitleAndFrame()
{
    QFETCH(int, state);
    QFETCH(QColor, title);
    QStyleOptionGroupBox option;
    option.rect = QRect(0, 0, 160, 80);
    option.state = QStyle::State(state);
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.text = "Title";
    option.textAlignment = Qt::AlignLeft;
    // Colours a base style could take the title's from instead.
    option.textColor = Qt::red;
    option.palette.setColor(QPalette::WindowText, Qt::red);
    option.lineWidth = 1;
    QImage image = blank(option.rect.size(), Qt::white);
    {
        QPainter p(&image);
        m_style->drawComplexControl(QStyle::CC_GroupBox, &option, &p, nullptr);
    }
    std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QRect label = fusion->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, nullptr);
    const QRect frame = fusion->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, nullptr);
    const Ink ink = inkOver(image, label, Qt::white);
    QVERIFY(!ink.rowWidths.isEmpty());
    const QColor expected = over(Qt::white, title);
    QVERIFY2(distance(ink.strongest, expected) < 60, qPrintable(text(ink.strongest) + " " + text(expected)));
    // Rules out red directly: pure red has 255 against 0 in green and fails, while a grey or dark
    // title has nearly equal channels.
    QVERIFY(ink.strongest.red() < ink.strongest.green() + 40);
    // The bottom edge is sampled because the title sits at the top of the box and could cover the
    // frame there.
    const QColor bottom = image.pixelColor(frame.center().x(), frame.bottom());
    QVERIFY2(near(bottom, over(Qt::white, MPalette::defaultPalette()->border())), qPrintable(text(bottom)));
}

void TestStyle::tabParts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("fillRole");
    QTest::addColumn<int>("labelRole");
    const int active = QStyle::State_Enabled | QStyle::State_Active;
    QTest::newRow("selected, with icon") << (active | QStyle::State_Selected) << true << int(QPalette::Active)
                                         << int(QPalette::Highlight) << int(QPalette::HighlightedText);
    QTest::newRow("selected") << (active | QStyle::State_Selected) << false << int(QPalette::Active)
                              << int(QPalette::Highlight) << int(QPalette::HighlightedText);
    QTest::newRow("unselected, with icon") << active << true << int(QPalette::Active) << int(QPalette::Base)
                                           << int(QPalette::ButtonText);
    // Enabled without State_Active stands for a tab in a window that is not active, which selects
    // the Inactive colour group.
    QTest::newRow("inactive window") << int(QStyle::State_Enabled) << false << int(QPalette::Inactive)
                                     << int(QPalette::Base) << int(QPalette::ButtonText);
    QTest::newRow("disabled") << int(QStyle::State_None) << false << int(QPalette::Disabled) << int(QPalette::Base)
                              << int(QPalette::ButtonText);
}

// A tab: its fill, its right and bottom lines in divider, the icon at its left edge and the label
// centred in the rest.
void TestStyle::tabParts()
{
    QFETCH(int, state);
    QFETCH(bool, icon);
    QFETCH(int, group);
    QFETCH(int, fillRole);
    QFETCH(int, labelRole);
    QStyleOptionTab option;
    option.rect = QRect(0, 0, 120, 28);
    option.state = QStyle::State(state);
    option.text = "Tab";
    // The tab is expected to take its colours from the option's palette, so the kit palette is put
    // there and the expectations below read from the same place.
    option.palette = MPalette::defaultPalette()->qpalette();
    if (icon) {
        QPixmap red(16, 16);
        red.fill(Qt::red);
        option.icon = QIcon(red);
        option.iconSize = QSize(16, 16);
    }
    QImage image = blank(option.rect.size(), Qt::white);
    {
        QPainter p(&image);
        m_style->drawControl(QStyle::CE_TabBarTab, &option, &p, nullptr);
    }
    const auto colorGroup = QPalette::ColorGroup(group);
    const QColor fill = option.palette.color(colorGroup, QPalette::ColorRole(fillRole));
    const QColor divider = over(fill, MPalette::defaultPalette()->divider());
    // This point near the top right corner is clear of the centred label and of the lines in
    // column 119 and row 27.
    QVERIFY2(near(image.pixelColor(114, 4), fill), qPrintable(text(image.pixelColor(114, 4))));
    QVERIFY(near(image.pixelColor(119, 14), divider));
    QVERIFY(near(image.pixelColor(60, 27), divider));
    // Checks both ways: the pixel is pure red with an icon and must not be red without one.
    QCOMPARE(image.pixelColor(4, 14) == QColor(Qt::red), icon);
    // The bounds of the label's space. With an icon it runs from 20 to 119, centred on 69; without
    // one from 0 to 115, centred on 57. The icon and the right line stay outside, so only text is
    // measured.
    const int left = icon ? 16 + 4 : 0;
    const int right = icon ? 119 : 119 - 4;
    const Ink label = inkOver(image, QRect(QPoint(left, 1), QPoint(right - 1, 26)), fill);
    QVERIFY(!label.rowWidths.isEmpty());
    // Three pixels of slack, because the inked bounds of the glyphs are not exactly the text
    // rectangle that gets centred.
    QVERIFY2(std::abs(label.bounds.center().x() - (left + right) / 2) <= 3,
             qPrintable(QString::number(label.bounds.center().x())));
    const QColor expected = over(fill, option.palette.color(colorGroup, QPalette::ColorRole(labelRole)));
    QVERIFY2(distance(label.strongest, expected) < 60, qPrintable(text(label.strongest) + " " + text(expected)));
}

void TestStyle::menuBarParts_data()
{
    const MPalette* palette = MPalette::defaultPalette();
    const QPalette& qpalette = palette->qpalette();
    const QColor base = qpalette.color(QPalette::Base);
    const QColor highlight = qpalette.color(QPalette::Highlight);
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("label");
    QTest::newRow("item") << int(QStyle::CE_MenuBarItem) << int(QStyle::State_Enabled) << base << palette->text(0);
    QTest::newRow("hovered item") << int(QStyle::CE_MenuBarItem) << int(QStyle::State_Enabled | QStyle::State_MouseOver)
                                  << highlight << qpalette.color(QPalette::HighlightedText);
    QTest::newRow("selected item") << int(QStyle::CE_MenuBarItem) << int(QStyle::State_Enabled | QStyle::State_Selected)
                                   << highlight << qpalette.color(QPalette::HighlightedText);
    // A hovered but disabled item keeps the base fill and only changes its text colour.
    QTest::newRow("disabled item") << int(QStyle::CE_MenuBarItem) << int(QStyle::State_MouseOver) << base << palette->text(3);
    // The invalid colour marks a row in which no text may appear.
    QTest::newRow("empty area") << int(QStyle::CE_MenuBarEmptyArea) << int(QStyle::State_Enabled) << base << QColor();
}

// Items and the empty rest of the bar: the fill, the bar's bottom line in divider, the text
// centred in its colour.
void TestStyle::menuBarParts()
{
    QFETCH(int, element);
    QFETCH(int, state);
    QFETCH(QColor, fill);
    QFETCH(QColor, label);
    QStyleOptionMenuItem option;
    option.rect = QRect(0, 0, 80, 24);
    option.state = QStyle::State(state);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.text = "File";
    QImage image = blank(option.rect.size(), Qt::white);
    {
        QPainter p(&image);
        m_style->drawControl(QStyle::ControlElement(element), &option, &p, nullptr);
    }
    QVERIFY2(near(image.pixelColor(3, 3), fill), qPrintable(text(image.pixelColor(3, 3))));
    QVERIFY(near(image.pixelColor(40, 23), over(fill, MPalette::defaultPalette()->divider())));
    // Row 23 holds the divider and is left out, otherwise it would count as ink across the full
    // width.
    const Ink ink = inkOver(image, QRect(0, 0, 80, 23), fill);
    if (!label.isValid()) {
        // The option still carries the text "File" here, so this shows that the empty area ignores
        // it.
        QVERIFY(ink.rowWidths.isEmpty());
        return;
    }
    QVERIFY(!ink.rowWidths.isEmpty());
    QVERIFY2(std::abs(ink.bounds.center().x() - 40) <= 2, qPrintable(QString::number(ink.bounds.center().x())));
    QVERIFY2(distance(ink.strongest, over(fill, label)) < 60, qPrintable(text(ink.strongest)));
}

void TestStyle::viewItemCheckMark_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("mark");
    QTest::newRow("checked") << int(QStyle::State_Enabled | QStyle::State_On) << QColor(200, 0, 0);
    QTest::newRow("checked, selected") << int(QStyle::State_Enabled | QStyle::State_On | QStyle::State_Selected)
                                       << QColor(0, 0, 200);
    QTest::newRow("unchecked") << int(QStyle::State_Enabled | QStyle::State_Off) << QColor();
}

// Only a checked item shows the mark, in Text or (selected) HighlightedText, inside its rectangle.
void TestStyle::viewItemCheckMark()
{
    QFETCH(int, state);
    QFETCH(QColor, mark);
    QStyleOptionViewItem option;
    option.rect = QRect(4, 4, 16, 16);
    option.state = QStyle::State(state);
    // Two colours that are easy to tell apart replace the palette's own, so a mark drawn in the
    // wrong role is noticed.
    option.palette.setColor(QPalette::Text, QColor(200, 0, 0));
    option.palette.setColor(QPalette::HighlightedText, QColor(0, 0, 200));
    QImage image = blank(QSize(24, 24));
    {
        QPainter p(&image);
        m_style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &option, &p, nullptr);
    }
    int inked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++inked;
            // The image is larger than the item's rectangle by 4 pixels on each side, which makes
            // ink outside of it visible.
            QVERIFY(option.rect.contains(x, y));
            // Colour is checked only on fairly opaque pixels. Near zero alpha, reading back a
            // premultiplied colour loses too much precision; just above 96 one step is about 2.6
            // levels, well within the tolerance of 8.
            if (c.alpha() > 96)
                QVERIFY2(near(QColor(c.red(), c.green(), c.blue()), mark, 8), qPrintable(text(c)));
        }
    // One comparison covers both cases: a valid colour needs more than 10 inked pixels, and an
    // invalid one allows at most 10.
    QCOMPARE(inked > 10, mark.isValid());
}

KORVEL_GUI_TEST_CLASS(TestStyle)
#include "tst_style.moc"
