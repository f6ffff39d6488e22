#include <qtaux_gui/palette/ColorUtil.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/style/MStyle.h>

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
    explicit DpiWidget(int dpi) : m_dpi(dpi) {}

protected:
    int metric(PaintDeviceMetric m) const override
    {
        if (m == PdmDpiX || m == PdmDpiY)
            return m_dpi;
        return QWidget::metric(m);
    }

private:
    int m_dpi;
};

QImage blank(QSize size, QColor fill = Qt::transparent)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

bool near(QColor a, QColor b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}
}

class TestStyle : public QObject
{
    Q_OBJECT
private slots:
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

private:
    std::unique_ptr<MStyle> m_style;
};

void TestStyle::sliderMetrics()
{
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderControlThickness, nullptr, nullptr), 21);
    DpiWidget hi(144);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderControlThickness, nullptr, &hi), 32);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderThickness, nullptr, &hi), 6);
    hi.setAttribute(Qt::WA_MacMiniSize);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderControlThickness, nullptr, &hi), 21);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderLength, nullptr, nullptr), 32);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SubMenuOverlap, nullptr, nullptr), 2);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderSpaceAvailable, nullptr, nullptr), 4);
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 100, 30);
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, nullptr), 100 - 21);
    slider.tickPosition = QSlider::TicksBelow;
    QCOMPARE(m_style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider, nullptr), 100 - 9);
}

void TestStyle::menuItemSizes()
{
    QCOMPARE(m_style->sizeFromContents(QStyle::CT_MenuBarItem, nullptr, QSize(40, 20), nullptr), QSize(56, 24));
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::SubMenu;
    QCOMPARE(m_style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 20), nullptr), QSize(90, 30));
    item.menuItemType = QStyleOptionMenuItem::Normal;
    QCOMPARE(m_style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 20), nullptr), QSize(74, 30));
    QSlider slider;
    QStyleOptionSlider option;
    const QSize s = m_style->sizeFromContents(QStyle::CT_Slider, &option, QSize(5, 5), &slider);
    QVERIFY(s.width() >= 21 && s.height() >= 21);
}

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
    QVERIFY(rtlLeft != draw(QStyle::PE_IndicatorArrowLeft, Qt::LeftToRight));
    QCOMPARE(draw(QStyle::PE_IndicatorArrowRight, Qt::RightToLeft), draw(QStyle::PE_IndicatorArrowLeft, Qt::LeftToRight));
}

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
    option.palette = QApplication::palette();
    auto draw = [&](const QStyle* style) {
        QImage image = blank(option.rect.size(), Qt::white);
        QPainter p(&image);
        style->drawControl(QStyle::CE_ProgressBar, &option, &p, nullptr);
        return image;
    };
    const QImage ours = draw(m_style.get());
    QCOMPARE(ours, draw(reference.get()));
    QVERIFY(ours != blank(option.rect.size(), Qt::white));
}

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
    QCOMPARE(qAlpha(inMenu.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(inMenu.pixel(13, 13)), 0);
    int ink = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            ink += qAlpha(inMenu.pixel(x, y)) > 0;
    QVERIFY(ink > 5);
    const QImage outside = draw(&plain);
    QVERIFY(qAlpha(outside.pixel(0, 0)) > 0);
    QVERIFY(qAlpha(outside.pixel(2, 2)) > 0);
}

void TestStyle::disabledCheckedRadioDot()
{
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 14, 14);
    option.state = QStyle::State_On;
    QImage image = blank(QSize(14, 14), Qt::white);
    {
        QPainter p(&image);
        m_style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &p, nullptr);
    }
    const MPalette* palette = MPalette::defaultPalette();
    const QColor expected = ColorUtil::composite({QColor(Qt::white), palette->background(0), palette->text(2)});
    QVERIFY2(near(image.pixelColor(7, 7), expected), qPrintable(image.pixelColor(7, 7).name()));
    option.state = QStyle::State_Enabled | QStyle::State_On;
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
        m_style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &p, &list);
    }
    const QColor c = image.pixelColor(15, 5);
    QCOMPARE(c.alpha(), alpha);
    QVERIFY2(near(QColor(c.red(), c.green(), c.blue()), QColor(0x41, 0x9F, 0xD9)), qPrintable(c.name()));
}

void TestStyle::lineEditFrameFollowsFocus_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("accent");
    QTest::newRow("focused, editable") << int(QStyle::State_Enabled | QStyle::State_HasFocus) << true;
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
    const QColor expected = accent ? palette->accentTranslucent() : palette->border();
    QVERIFY2(near(image.pixelColor(20, 0), expected), qPrintable(image.pixelColor(20, 0).name(QColor::HexArgb)));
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
    option.sliderPosition = 10;
    option.sliderValue = 10;
    option.tickPosition = QSlider::TicksBelow;
    option.tickInterval = 25;
    option.subControls = QStyle::SC_All;
    const QRect groove = m_style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, nullptr);
    const QRect handle = m_style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, nullptr);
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
        const bool ink = !(x >= handle.left() && x <= handle.right()) && qGray(image.pixel(x, y)) < 250;
        if (ink && !inRun)
            ++runs;
        inRun = ink;
    }
    QCOMPARE(runs, 5);
    // With tick marks there is never a blue part.
    for (int x = 0; x < 200; ++x) {
        const QColor c = image.pixelColor(x, 15);
        QVERIFY(!(c.blue() > c.red() + 60));
    }
}

void TestStyle::leftClickOnGrooveJumps()
{
    QSlider slider(Qt::Horizontal);
    slider.setStyle(m_style.get());
    slider.setRange(0, 100);
    slider.setPageStep(10);
    slider.resize(200, 30);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(150, 15));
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
            QVERIFY(c.red() == text5.red() && c.green() == text5.green() && c.blue() == text5.blue());
        }
    QVERIFY(inked > 10);
    std::unique_ptr<QStyle> reference(QStyleFactory::create("Fusion"));
    const QIcon trash = m_style->standardIcon(QStyle::SP_TrashIcon, nullptr, nullptr);
    QCOMPARE(trash.pixmap(16).toImage(), reference->standardIcon(QStyle::SP_TrashIcon).pixmap(16).toImage());
}

void TestStyle::headerSectionStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("expected");
    const MPalette* palette = MPalette::defaultPalette();
    QTest::newRow("hovered") << int(QStyle::State_Enabled | QStyle::State_MouseOver) << palette->accentTranslucent();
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
    QCOMPARE(image.pixelColor(30, 10), option.palette.color(QPalette::Base));
    QVERIFY(image.pixelColor(59, 10) != option.palette.color(QPalette::Base));
    QVERIFY(image.pixelColor(30, 19) != option.palette.color(QPalette::Base));
    QCOMPARE(image.pixelColor(0, 10), option.palette.color(QPalette::Base));
}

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
        option.sliderPosition = position;
        QImage image = blank(QSize(200, 30), Qt::white);
        QPainter p(&image);
        m_style->drawComplexControl(QStyle::CC_Slider, &option, &p, nullptr);
        p.end();
        const QColor c = image.pixelColor(x, 15);
        return c.blue() > c.red() + 60;
    };
    QVERIFY(!blueAt(0, 40));
    QVERIFY(blueAt(50, 40));
    QVERIFY(!blueAt(50, 160));
}

void TestStyle::subMenuArrowFollowsDirection()
{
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
    QVERIFY(ltr.first() > 100);
    QVERIFY(rtl.last() < 20);
}

QTEST_MAIN(TestStyle)
#include "tst_style.moc"
