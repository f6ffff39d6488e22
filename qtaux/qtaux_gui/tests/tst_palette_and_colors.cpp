/*
 * Pins the default palette, the QPalette derived from it, the palette lookup along an object tree,
 * the colour arithmetic and the colour filter to expected values. Most palette cases read the
 * shared object returned by MPalette::defaultPalette(), while the lookup case adds a palette of
 * its own to an object tree. Some state colours are expected as the result of
 * ColorUtil::composite(), which has literal checks of its own here. The filter is driven by a data
 * table that sends each row through its colour, in-place and image forms; further cases compare
 * two image routes and check the image metadata.
 */
#include <test_support/TestMain.h>

#include <qtaux_gui/palette/ColorFilter.h>
#include <qtaux_gui/palette/ColorUtil.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/palette/MPalettePointer.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

class TestPaletteAndColors : public QObject
{
    Q_OBJECT

private slots:
    void defaultPaletteColours();
    void derivedQPalette();
    void textLevelOutOfRangeIsClamped();
    void ofWalksUpToThePointer();
    void stateColor();
    void compositeAndHelpers();
    // Qt Test does not run a slot ending in _data as a test. It calls it first to fill the rows,
    // then runs the slot of the matching name once for each row.
    void filterOnColours_data();
    void filterOnColours();
    void tintOnlyShortcutEqualsPerPixelPath();
    void imageFilterKeepsDevicePixelRatio();
};

void TestPaletteAndColors::defaultPaletteColours()
{
    const MPalette* p = MPalette::defaultPalette();
    const QRgb backgrounds[] = {0xFFFFFF, 0xFAFAFA, 0xF5F5F5, 0xF1F1F1, 0xECECEC,
                                0xE8E8E8, 0xE4E4E4, 0xE0E0E0, 0xDCDCDC, 0xD8D8D8};
    // The table holds plain RGB values, so the opaque alpha byte is added before comparing with
    // rgba().
    for (int level = 0; level < 10; ++level)
        QCOMPARE(p->background(level).rgba(), backgrounds[level] | 0xFF000000);
    // The alphas follow 255 * (2/3)^level, rounded: level 1 gives 170, level 3 gives 75.6 and so
    // 76, level 5 gives 33.6 and so 34.
    const int alphas[] = {255, 170, 113, 76, 50, 34};
    for (int level = 0; level < 6; ++level)
        QCOMPARE(p->text(level), QColor(0, 0, 0, alphas[level]));
    QCOMPARE(p->baseColor(), QColor(0x80, 0x80, 0x80));
    QCOMPARE(p->accent(), QColor(0x41, 0x9F, 0xD9));
    QCOMPARE(p->accentDark(), QColor(0x41, 0x9F, 0xD9).darker(180));
    QCOMPARE(p->accentTranslucent(), QColor(0x41, 0x9F, 0xD9, 76));
    QCOMPARE(p->border().rgba(), 0xFFE4E4E4u);
    QCOMPARE(p->separator(), QColor(0, 0, 0, 32));
    QCOMPARE(p->divider(), QColor(0, 0, 0, 21));
    QCOMPARE(p->halfBlack(), QColor(0, 0, 0, 128));
    QCOMPARE(p->link(), QColor(0x16, 0x8A, 0xCD));
    QCOMPARE(p->red(), QColor(0xFF, 0x3B, 0x30));
    QCOMPARE(p->magenta(), QColor(0xFF, 0x00, 0xFF));
    QCOMPARE(p->gray4(), QColor(0xD1, 0xD1, 0xD6));
    QCOMPARE(p->gray6(), QColor(0xF2, 0xF2, 0xF7));
    QVERIFY(!p->isDark());
}

void TestPaletteAndColors::derivedQPalette()
{
    const MPalette* p = MPalette::defaultPalette();
    const QPalette& q = p->qpalette();
    const QColor grey(0x80, 0x80, 0x80);
    QCOMPARE(q.color(QPalette::Active, QPalette::Window), p->background(3));
    QCOMPARE(q.color(QPalette::Active, QPalette::WindowText), p->text(0));
    QCOMPARE(q.color(QPalette::Disabled, QPalette::WindowText), grey);
    QCOMPARE(q.color(QPalette::Active, QPalette::Base), p->background(0));
    QCOMPARE(q.color(QPalette::Disabled, QPalette::Base), p->background(3));
    QCOMPARE(q.color(QPalette::Disabled, QPalette::Text), grey);
    QCOMPARE(q.color(QPalette::Inactive, QPalette::Button), p->background(1));
    QCOMPARE(q.color(QPalette::Active, QPalette::Highlight), p->accent());
    QCOMPARE(q.color(QPalette::Disabled, QPalette::Highlight), p->background(4));
    QCOMPARE(q.color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::white));
    QCOMPARE(q.color(QPalette::Disabled, QPalette::HighlightedText), grey);
    QCOMPARE(q.color(QPalette::Active, QPalette::PlaceholderText), QColor(0, 0, 0, 128));
    QCOMPARE(q.color(QPalette::Active, QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0xE0));
    // average() yields an opaque colour, as compositeAndHelpers() shows, so this is solid black
    // even though text(1) has alpha 170.
    QCOMPARE(q.color(QPalette::Active, QPalette::ToolTipText), ColorUtil::average({p->text(0), p->text(1)}));
    QCOMPARE(q.color(QPalette::Active, QPalette::Midlight), QColor(0xFC, 0xFC, 0xFC));
    QCOMPARE(q.color(QPalette::Active, QPalette::Mid), QColor(0xE9, 0xE9, 0xE9));
    QCOMPARE(q.color(QPalette::Active, QPalette::Dark), p->background(9));
    QCOMPARE(q.color(QPalette::Active, QPalette::Shadow), QColor(Qt::black));
    QCOMPARE(q.color(QPalette::Active, QPalette::BrightText), QColor(Qt::white));
    QCOMPARE(q.color(QPalette::Active, QPalette::Link), p->link());
    QCOMPARE(q.color(QPalette::Active, QPalette::LinkVisited), p->linkVisited());
}

void TestPaletteAndColors::textLevelOutOfRangeIsClamped()
{
    const MPalette* p = MPalette::defaultPalette();
    // ignoreMessage() must come before the call that logs, and it covers one message. The test
    // fails if the message never arrives, so this also proves that the bad level is reported.
    QTest::ignoreMessage(QtCriticalMsg, "Wrong contrastLevel arg, out of range.");
    QCOMPARE(p->text(-1), p->text(0));
    QTest::ignoreMessage(QtCriticalMsg, "Wrong contrastLevel arg, out of range.");
    QCOMPARE(p->text(6), p->text(5));
}

void TestPaletteAndColors::ofWalksUpToThePointer()
{
    QCOMPARE(MPalette::of(nullptr), MPalette::defaultPalette());
    QObject lonely;
    QCOMPARE(MPalette::of(&lonely), MPalette::defaultPalette());

    // Declared before the objects below, so it is destroyed after them and the pointer object
    // never outlives the palette it refers to.
    MPalette own(nullptr);
    QObject grandparent;
    QObject parent(&grandparent);
    QObject child(&parent);
    new MPalettePointer(&own, &grandparent);
    QCOMPARE(MPalette::of(&child), &own);
    QCOMPARE(MPalette::of(&grandparent), &own);

    // Only direct children count, and only under the pointer's name.
    QObject other;
    QObject holder(&other);
    // `holder` is beside `sibling`, not above it, so a search going up from `sibling` does not
    // meet this pointer.
    auto* nested = new MPalettePointer(&own, &holder);
    QObject sibling(&other);
    QCOMPARE(MPalette::of(&sibling), MPalette::defaultPalette());
    // The same query now has a different answer, so the lookup must follow the current object tree
    // and not a remembered result.
    nested->setParent(&other);
    QCOMPARE(MPalette::of(&sibling), &own);
    nested->setObjectName("renamed");
    QCOMPARE(MPalette::of(&sibling), MPalette::defaultPalette());
}

void TestPaletteAndColors::stateColor()
{
    const MPalette* p = MPalette::defaultPalette();
    const QColor white(Qt::white);
    QCOMPARE(p->stateColor(white, true, false, false), white);
    // On a light base both flags together add two black layers of alpha 16, one on top of the
    // other.
    QCOMPARE(p->stateColor(white, true, true, true),
             ColorUtil::composite({white, QColor(0, 0, 0, 16), QColor(0, 0, 0, 16)}));
    // A dark base is lightened instead: one flag adds one white layer of alpha 32.
    QCOMPARE(p->stateColor(QColor(0x20, 0x20, 0x20), true, true, false),
             ColorUtil::composite({QColor(0x20, 0x20, 0x20), QColor(255, 255, 255, 32)}));
    // With the first flag false the colour becomes its channel mean, (200 + 100 + 0) / 3 = 100,
    // and the other two flags add no layer.
    QCOMPARE(p->stateColor(QColor(200, 100, 0), false, true, true), QColor(100, 100, 100));
}

void TestPaletteAndColors::compositeAndHelpers()
{
    const QColor x(10, 20, 30, 200);
    QVERIFY(!ColorUtil::composite({}).isValid());
    QCOMPARE(ColorUtil::composite({x}), x);
    // rgba() compares the 8-bit channels; QColor's own comparison also looks at the finer stored
    // components.
    QCOMPARE(ColorUtil::composite({x, QColor(255, 0, 0, 0)}).rgba(), x.rgba());
    QCOMPARE(ColorUtil::composite({x, QColor(1, 2, 3)}), QColor(1, 2, 3));
    // Later entries lie on top of earlier ones. Here each channel is 128 + 127 * 245 / 255 = 250,
    // which is 0xFA.
    QCOMPARE(ColorUtil::composite({QColor(0x80, 0x80, 0x80), QColor(255, 255, 255, 245)}).rgba(), 0xFFFAFAFAu);

    // Halves are cut, not rounded: 255 / 2 gives 127, 101 / 2 gives 50 and 3 / 2 gives 1. The
    // result is opaque although one input is fully transparent.
    QCOMPARE(ColorUtil::average({QColor(0, 0, 0, 0), QColor(255, 101, 3)}), QColor(127, 50, 1));
    QVERIFY(!ColorUtil::average({}).isValid());
    QCOMPARE(ColorUtil::inverted(QColor(0, 100, 255, 40)), QColor(255, 155, 0, 40));
    QVERIFY(!ColorUtil::inverted(QColor()).isValid());
    // These two greys pin the limit: 128 is still not light, 129 is.
    QVERIFY(!ColorUtil::isLight(QColor(128, 128, 128)));
    QVERIFY(ColorUtil::isLight(QColor(129, 129, 129)));
    // Grey, made lighter by 60 % then darker by 20 %: 128 -> 204 -> 164.
    QCOMPARE(ColorUtil::disabledColor(QColor(128, 128, 128), false), QColor(164, 164, 164));
}

void TestPaletteAndColors::filterOnColours_data()
{
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("lightness");
    QTest::addColumn<QColor>("tint");
    QTest::addColumn<QColor>("input");
    QTest::addColumn<QColor>("expected");

    // A tint replaces the colour and multiplies the alphas. The expected values fit a * b / 256,
    // cut down: 255 * 255 / 256 gives 254 here, and 128 * 200 / 256 gives 100 in the next row.
    QTest::newRow("opaque tint on opaque black ends at alpha 254")
        << 0 << 0 << 0 << QColor(Qt::red) << QColor(Qt::black) << QColor(255, 0, 0, 254);
    QTest::newRow("half tint alpha") << 0 << 0 << 0 << QColor(0, 0, 255, 128) << QColor(9, 9, 9, 200)
                                     << QColor(0, 0, 255, 100);
    QTest::newRow("full desaturation is the channel mean")
        << 0 << -100 << 0 << QColor() << QColor(200, 100, 0) << QColor(100, 100, 100);
    // Lightening moves each channel half of the way to 255 and cuts the result: 100 + 77.5 gives
    // 177, 0 gives 127.
    QTest::newRow("lighter by half") << 0 << 0 << 50 << QColor() << QColor(100, 0, 255) << QColor(177, 127, 255);
    // Darkening rounds the other way, because the fraction is cut from the part removed: 101 - 50
    // = 51 and 255 - 127 = 128.
    QTest::newRow("darker by half") << 0 << 0 << -50 << QColor() << QColor(101, 0, 255) << QColor(51, 0, 128);
    QTest::newRow("out of range lightness is clamped")
        << 0 << 0 << 300 << QColor() << QColor(1, 2, 3) << QColor(255, 255, 255);
    QTest::newRow("hue half turn") << 180 << 0 << 0 << QColor() << QColor(255, 0, 0) << QColor(0, 255, 255);
    QTest::newRow("hue third turn back") << -120 << 0 << 0 << QColor() << QColor(0, 255, 0) << QColor(255, 0, 0);
    // The largest channel rises by 55 to reach 255, the smallest falls by the same 55 to 45, and
    // the middle one stays.
    QTest::newRow("saturate, single min and max") << 0 << 100 << 0 << QColor() << QColor(100, 150, 200)
                                                  << QColor(45, 150, 255);
    // The largest channel again rises by 55, but the two smallest split the fall: 55 / 2 is cut to
    // 27, so 100 becomes 73.
    QTest::newRow("saturate, two equal minimums share the move")
        << 0 << 100 << 0 << QColor() << QColor(100, 100, 200) << QColor(73, 73, 255);
    QTest::newRow("saturate grey changes nothing")
        << 0 << 100 << 0 << QColor() << QColor(90, 90, 90) << QColor(90, 90, 90);
    QTest::newRow("alpha is kept without tint")
        << 0 << -100 << 0 << QColor() << QColor(30, 60, 90, 7) << QColor(60, 60, 60, 7);
}

void TestPaletteAndColors::filterOnColours()
{
    QFETCH(int, hue);
    QFETCH(int, saturation);
    QFETCH(int, lightness);
    QFETCH(QColor, tint);
    QFETCH(QColor, input);
    QFETCH(QColor, expected);
    const ColorFilter filter(hue, saturation, lightness, tint);
    QCOMPARE(filter.applied(input).rgba(), expected.rgba());
    QColor inPlace = input;
    filter.apply(&inPlace);
    QCOMPARE(inPlace.rgba(), expected.rgba());

    // Straight alpha keeps the input exact; premultiplying would round away colour at low alpha,
    // such as the row with alpha 7.
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(input);
    const QImage out = filter.applied(image);
    QCOMPARE(out.format(), QImage::Format_ARGB32);
    QCOMPARE(out.pixel(2, 1), expected.rgba());
}

void TestPaletteAndColors::tintOnlyShortcutEqualsPerPixelPath()
{
    // The fixed seed gives the same pixels in each run, so a mismatch can be reproduced. The
    // random 32 bits cover alpha as well as colour.
    QRandomGenerator random(20261217);
    QImage image(97, 61, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    for (const QColor& tint : {QColor(Qt::red), QColor(0x41, 0x9F, 0xD9), QColor(0, 0, 0, 113), QColor(12, 200, 7, 1),
                               QColor(255, 255, 255, 255)}) {
        // With zero hue, saturation and lightness only the tint acts, which is the case where
        // applied() must match appliedPerPixel() bit for bit.
        const ColorFilter filter(0, 0, 0, tint);
        QCOMPARE(filter.applied(image), filter.appliedPerPixel(image));
    }
    // A premultiplied source is converted first on both paths.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const ColorFilter accent(0, 0, 0, QColor(0x41, 0x9F, 0xD9));
    QCOMPARE(accent.applied(premultiplied), accent.appliedPerPixel(premultiplied));
}

void TestPaletteAndColors::imageFilterKeepsDevicePixelRatio()
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    image.setDevicePixelRatio(2);
    // One filter only tints and the other only adjusts, so the ratio is checked for both kinds of
    // work.
    for (const ColorFilter& filter : {ColorFilter(0, 0, 0, QColor(Qt::blue)), ColorFilter(10, -20, 30, QColor())}) {
        // apply() changes its argument, so each filter starts from a fresh copy of the
        // premultiplied image.
        QImage copy = image;
        filter.apply(&copy);
        QCOMPARE(copy.devicePixelRatio(), 2.0);
        QCOMPARE(copy.format(), QImage::Format_ARGB32);
    }
}

KORVEL_GUI_TEST_CLASS(TestPaletteAndColors)
#include "tst_palette_and_colors.moc"
