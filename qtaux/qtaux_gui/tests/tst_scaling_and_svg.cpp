/*
 * Checks DPI scaling, SVG rendering, the recolouring icon engine, the built-in glyphs and the font
 * helpers. The pieces build on each other: a scaler takes its DPI and pixel ratio from a paint
 * device, an SVG icon uses the scaler to choose its pixel size, and the engine renders such icons
 * and tints grey artwork with palette colours. Small in-memory images stand in for screens, so the
 * DPI cases do not depend on the real display. The font cases read DejaVu files from a fixed
 * system folder, and error paths are checked through the messages they log.
 */
#include <test_support/TestMain.h>

#include <qtaux_gui/fonts/CustomFontsLoader.h>
#include <qtaux_gui/fonts/FontUtil.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/icons/SvgIcon.h>
#include <qtaux_gui/icons/SvgIconEngine.h>
#include <qtaux_gui/palette/MPalette.h>

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace
{
// Makes a paint device with a chosen DPI and pixel ratio. QImage stores whole dots per metre, so
// 96 DPI becomes 3780, which converts back to 96. The pixels are left uninitialised, so a caller
// that reads them has to fill the image first.
QImage imageAtDpi(int dpi, double ratio, QSize size = QSize(8, 8))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.setDevicePixelRatio(ratio);
    return image;
}

// Red is deliberately not grey, so the engine must leave it alone. The square covers the whole
// view box, which lets the tests check corner pixels too.
const QByteArray redSquare = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
                             "<rect x='0' y='0' width='16' height='16' fill='#ff0000'/></svg>";

// Every visible pixel of the image has this colour (straight alpha), and at least one is visible.
bool allVisibleAre(const QImage& source, QRgb rgb, int maxAlpha)
{
    // Straight alpha is needed for the comparison: in premultiplied form a half-transparent edge
    // pixel has darker channels than the colour it was drawn with.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    int visible = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            ++visible;
            // Alpha is only bounded from above, because antialiased edges may have any lower
            // value.
            if ((p & RGB_MASK) != (rgb & RGB_MASK) || qAlpha(p) > maxAlpha)
                return false;
        }
    }
    return visible > 0;
}

// The font tests need the DejaVu fonts installed in this folder; copying them fails the test
// otherwise.
const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
}

class TestScalingAndSvg : public QObject
{
    Q_OBJECT

private slots:
    void scaler_data();
    void scaler();
    void scalerFromDevice();
    void badSvgGivesNullIcon();
    void toImageAtDpiAndRatio_data();
    void toImageAtDpiAndRatio();
    void engineRecoloursGreyArtworkOnly();
    void enginePaintsAtTheDevicePixelRatio();
    void engineOutlivesItsPaletteSource();
    void engineKeysAndUnsupportedCalls();
    void glyphsAreGreyAndLoaded();
    void fontLoaderFolder();
    void fontLoaderMissingAndEmptyFolders();
    void kitFonts();
    void stepFontSize();
};

void TestScalingAndSvg::scaler_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("scaledIn");
    QTest::addColumn<int>("scaledOut");
    QTest::addColumn<int>("unscaledIn");
    QTest::addColumn<int>("unscaledOut");
    QTest::newRow("96") << 96 << 10 << 10 << 15 << 15;
    QTest::newRow("144") << 144 << 10 << 15 << 15 << 10;
    // At 120 DPI the factor is 1.25. scaled() rounds, so -3.75 becomes -4 and, in the next row,
    // 2.5 becomes 3. unscaled() cuts toward zero: 7 / 1.25 = 5.6 gives 5, and -5.6 gives -5. Going
    // there and back can therefore lose a unit.
    QTest::newRow("120 rounds half away from zero") << 120 << -3 << -4 << 7 << 5;
    QTest::newRow("120 positive half") << 120 << 2 << 3 << -7 << -5;
}

void TestScalingAndSvg::scaler()
{
    QFETCH(int, dpi);
    QFETCH(int, scaledIn);
    QFETCH(int, scaledOut);
    QFETCH(int, unscaledIn);
    QFETCH(int, unscaledOut);
    const DpiScaler s(dpi, dpi, 1.0);
    QCOMPARE(s.scaled(scaledIn), scaledOut);
    QCOMPARE(s.unscaled(unscaledIn), unscaledOut);
    QCOMPARE(s.scaledSize(scaledIn), QSize(scaledOut, scaledOut));
    // The first argument sets left and right, the second top and bottom.
    QCOMPARE(s.scaledMargins(scaledIn, 0), QMargins(scaledOut, 0, scaledOut, 0));
}

void TestScalingAndSvg::scalerFromDevice()
{
    const QImage image = imageAtDpi(144, 2.0);
    const DpiScaler s(&image);
    // The pixel ratio is kept beside the DPI and not multiplied into it.
    QCOMPARE(s, DpiScaler(144, 144, 2.0));
    QCOMPARE(s.devicePixelRatio(), 2.0);
    QCOMPARE(DpiScaler(), DpiScaler(96, 96, 1.0));
    QVERIFY(DpiScaler(96, 97, 1.0) != DpiScaler());
    // The rounded forms follow the vertical DPI, scaledF and unscaled the horizontal one.
    const DpiScaler skewed(192, 96, 1.0);
    // With unequal axes scaled() and unscaled() are no inverse pair: 10 stays 10 by the vertical
    // factor of 1, while 20 becomes 10 by the horizontal factor of 2.
    QCOMPARE(skewed.scaled(10), 10);
    QCOMPARE(skewed.scaledF(10), 20.0);
    QCOMPARE(skewed.unscaled(20), 10);
    // A floating-point size uses both factors, each for its own axis.
    QCOMPARE(skewed.scaledSizeF(QSizeF(1, 1)), QSizeF(2, 1));
}

void TestScalingAndSvg::badSvgGivesNullIcon()
{
    // The text is compared in full, so it has to change together with the logged message.
    QTest::ignoreMessage(QtCriticalMsg, "Invaid svg data");
    const SvgIcon icon = SvgIcon::fromData("not an svg document");
    QVERIFY(icon.isNull());
    QVERIFY(icon.toIcon(nullptr).isNull());
    QVERIFY(!SvgIcon::fromData(redSquare).isNull());
    // Icons loaded separately from equal bytes compare equal. The check on `kept` further down
    // relies on this.
    QCOMPARE(SvgIcon::fromData(redSquare), SvgIcon::fromData(redSquare));

    // Each failed load logs two messages and each entry absorbs one, so fromFile() and load() need
    // a pair each.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^File does not exist:"));
    QTest::ignoreMessage(QtCriticalMsg, "Cannot read svg file: \"/nonexistent/x.svg\"");
    SvgIcon kept = SvgIcon::fromData(redSquare);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^File does not exist:"));
    QTest::ignoreMessage(QtCriticalMsg, "Cannot read svg file: \"/nonexistent/x.svg\"");
    QVERIFY(SvgIcon::fromFile("/nonexistent/x.svg").isNull());
    QVERIFY(!kept.load("/nonexistent/x.svg"));
    // A failed load() leaves the previous artwork in place.
    QCOMPARE(kept, SvgIcon::fromData(redSquare));

    QTest::ignoreMessage(QtCriticalMsg, "Cannot render svg. Blank QImage will be returned.");
    // An icon without artwork still gives an image of the requested size, with fully transparent
    // pixels, so callers can paint it without a special case.
    const QImage blank = SvgIcon().toImage(QSize(4, 4), Qt::KeepAspectRatio);
    QCOMPARE(blank.size(), QSize(4, 4));
    QCOMPARE(blank.pixel(1, 1), 0u);
}

void TestScalingAndSvg::toImageAtDpiAndRatio_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("pixels");
    // The expected edge is 16 * dpi / 96 * ratio; the last row gives 16 * 1.5 * 2 = 48.
    QTest::newRow("96 x1") << 96 << 1.0 << 16;
    QTest::newRow("96 x2") << 96 << 2.0 << 32;
    QTest::newRow("144 x1") << 144 << 1.0 << 24;
    QTest::newRow("144 x2") << 144 << 2.0 << 48;
}

void TestScalingAndSvg::toImageAtDpiAndRatio()
{
    QFETCH(int, dpi);
    QFETCH(double, ratio);
    QFETCH(int, pixels);
    const QImage device = imageAtDpi(dpi, ratio);
    const QImage image = SvgIcon::fromData(redSquare).toImage(QSizeF(16, 16), DpiScaler(&device), Qt::KeepAspectRatio);
    QCOMPARE(image.size(), QSize(pixels, pixels));
    QCOMPARE(image.devicePixelRatio(), ratio);
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(image.pixel(pixels / 2, pixels / 2), 0xFFFF0000u);
    // The far corner shows that the artwork fills the whole image. If only the pixel buffer grew
    // with the ratio, the centre could still be red while this corner stayed empty.
    QCOMPARE(image.pixel(pixels - 1, pixels - 1), 0xFFFF0000u);
}

void TestScalingAndSvg::engineRecoloursGreyArtworkOnly()
{
    const MPalette* palette = MPalette::defaultPalette();
    QObject source;
    SvgIconEngine glyph(Glyphs::information(), &source);
    // Disabled glyphs take text(2), which is black with alpha 113, hence the upper limit.
    QVERIFY(allVisibleAre(glyph.pixmap(QSize(32, 32), QIcon::Disabled, QIcon::Off).toImage(),
                          palette->text(2).rgb(), 113));
    // The limit is 254, not 255, because an opaque tint over an opaque pixel ends at alpha 254 in
    // ColorFilter.
    QVERIFY(allVisibleAre(glyph.pixmap(QSize(32, 32), QIcon::Normal, QIcon::Off).toImage(), 0xFF000000, 254));
    QVERIFY(allVisibleAre(glyph.pixmap(QSize(32, 32), QIcon::Selected, QIcon::On).toImage(), 0xFFFFFFFF, 254));

    SvgIconEngine red(SvgIcon::fromData(redSquare), &source);
    // An empty first rendering decides nothing; the first real one decides for every clone.
    QVERIFY(red.pixmap(QSize(0, 0), QIcon::Normal, QIcon::Off).isNull());
    std::unique_ptr<QIconEngine> redClone(red.clone());
    // The clone makes the first non-empty rendering, so its finding that the artwork is coloured
    // must also hold for `red` in the loop below.
    QCOMPARE(redClone->pixmap(QSize(4, 4), QIcon::Disabled, QIcon::Off).toImage().pixel(2, 2), 0xFFFF0000u);
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        QCOMPARE(red.pixmap(QSize(16, 16), mode, QIcon::Off).toImage().pixel(8, 8), 0xFFFF0000u);
    // The square artwork keeps its proportions, so a 64 x 32 request is limited by the height.
    QCOMPARE(red.actualSize(QSize(64, 32), QIcon::Normal, QIcon::Off), QSize(32, 32));
}

void TestScalingAndSvg::enginePaintsAtTheDevicePixelRatio()
{
    QWidget source;
    const QIcon icon = Glyphs::windowClose().toIcon(&source);
    QVERIFY(!icon.isNull());
    // 32 device pixels at ratio 2 are 16 logical units, so the 16 x 16 rectangle painted below
    // covers the whole image.
    QImage target = imageAtDpi(96, 2.0, QSize(32, 32));
    target.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&target);
        icon.paint(&painter, QRect(0, 0, 16, 16), Qt::AlignCenter, QIcon::Disabled);
    }
    // The diagonal of the cross at device pixel (16, 16) is drawn in text(2) over white.
    const QRgb centre = target.pixel(16, 16);
    // Black with alpha 113 over white gives about 142. The limit of 200 leaves room for
    // antialiasing, and equal red and green show that no colour crept in.
    QVERIFY2(qRed(centre) < 200 && qRed(centre) == qGreen(centre), qPrintable(QString::number(centre, 16)));
    QCOMPARE(target.pixel(1, 16), 0xFFFFFFFFu);
}

void TestScalingAndSvg::engineOutlivesItsPaletteSource()
{
    auto* source = new QObject;
    SvgIconEngine engine(Glyphs::settings(), source);
    std::unique_ptr<QIconEngine> clone(engine.clone());
    // The source dies after cloning but before anything was rendered, so the clone has to look up
    // its colours without it. The black expected below is what the default palette gives for the
    // normal mode.
    delete source;
    QVERIFY(allVisibleAre(clone->pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off).toImage(), 0xFF000000, 254));
    QVERIFY(!clone->isNull());
}

void TestScalingAndSvg::engineKeysAndUnsupportedCalls()
{
    const SvgIcon icon = SvgIcon::fromData(redSquare);
    SvgIconEngine a(icon, nullptr);
    SvgIconEngine b(SvgIcon::fromData(QByteArray(redSquare)), nullptr);
    QCOMPARE(a.key().size(), 16);
    // The key depends on the artwork: two engines built from equal bytes share it, a clone keeps
    // it, and another glyph has a different one.
    QCOMPARE(a.key(), b.key());
    std::unique_ptr<QIconEngine> clone(a.clone());
    QCOMPARE(clone->key(), a.key());
    QVERIFY(a.key() != SvgIconEngine(Glyphs::quit(), nullptr).key());

    SvgIconEngine invalid(SvgIcon(), nullptr);
    QCOMPARE(invalid.key(), QStringLiteral("NULL"));
    QVERIFY(invalid.isNull());
    QVERIFY(invalid.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).isNull());
    // Without artwork there are no proportions to keep, so the requested size comes back
    // unchanged.
    QCOMPARE(invalid.actualSize(QSize(5, 7), QIcon::Normal, QIcon::Off), QSize(5, 7));

    // The unsupported calls must report themselves and return normally, and read() and write()
    // also return false.
    QTest::ignoreMessage(QtCriticalMsg, "SvgIconEngine::addPixmap is not supported");
    a.addPixmap(QPixmap(), QIcon::Normal, QIcon::Off);
    QTest::ignoreMessage(QtCriticalMsg, "SvgIconEngine::addFile is not supported");
    a.addFile("x", QSize(), QIcon::Normal, QIcon::Off);
    QDataStream stream;
    QTest::ignoreMessage(QtCriticalMsg, "SvgIconEngine::read is not supported");
    QVERIFY(!a.read(stream));
    QTest::ignoreMessage(QtCriticalMsg, "SvgIconEngine::write is not supported");
    QVERIFY(!a.write(stream));
    QVERIFY(a.availableSizes(QIcon::Normal, QIcon::Off).isEmpty());
    QVERIFY(a.iconName().isEmpty());
}

void TestScalingAndSvg::glyphsAreGreyAndLoaded()
{
    const SvgIcon* glyphs[] = {&Glyphs::arrowDown(), &Glyphs::arrowLeft(), &Glyphs::arrowRight(), &Glyphs::arrowUp(),
                               &Glyphs::broom(), &Glyphs::browseFiles(), &Glyphs::information(),
                               &Glyphs::paperClip(), &Glyphs::quit(), &Glyphs::saveFile(), &Glyphs::settings(),
                               &Glyphs::windowClose(), &Glyphs::windowUndock(), &Glyphs::checkMark()};
    for (const SvgIcon* glyph : glyphs) {
        QVERIFY(!glyph->isNull());
        const QImage image = glyph->toImage(QSize(32, 32), Qt::KeepAspectRatio);
        // Grey artwork is what the engine agrees to recolour, so a glyph with any colour in it
        // would stop following the palette.
        QVERIFY(image.isGrayscale());
        // No filter is involved here, so full opacity is allowed, unlike the 254 limit in the
        // engine tests.
        QVERIFY(allVisibleAre(image, 0xFF000000, 255));
    }
    // Each call must return the same object, not a new icon.
    QCOMPARE(&Glyphs::information(), &Glyphs::information());
    // The arrow points down: its tip row (y = 11 of 16) is drawn, the row above the arms is not.
    const QImage arrow = Glyphs::arrowDown().toImage(QSize(16, 16), Qt::KeepAspectRatio);
    // Pixel row 10 covers y from 10 to 11, so it is the last row above the tip.
    QVERIFY(qAlpha(arrow.pixel(8, 10)) > 0);
    QCOMPARE(qAlpha(arrow.pixel(8, 3)), 0);
}

void TestScalingAndSvg::fontLoaderFolder()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(dejavu + "DejaVuSans.ttf", dir.filePath("a.ttf")));
    QVERIFY(QFile::copy(dejavu + "DejaVuSerif.ttf", dir.filePath("b.ttf")));
    // This is a valid font under another suffix, so it shows that files are chosen by name: only
    // *.ttf counts.
    QVERIFY(QFile::copy(dejavu + "DejaVuSansMono.ttf", dir.filePath("ignored.otf")));
    QFile broken(dir.filePath("broken.ttf"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is no TrueType font");
    // Closing flushes the text to disk before the loader reads the file.
    broken.close();
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Failed to load font:  \"" + dir.filePath("broken.ttf") + "\""));
    // Two fonts load; the broken file is reported and skipped without stopping the rest or adding
    // to the count.
    QCOMPARE(CustomFontsLoader::loadFontsFromFolder(dir.path()), 2);
}

void TestScalingAndSvg::fontLoaderMissingAndEmptyFolders()
{
    QTemporaryDir dir;
    QTest::ignoreMessage(QtWarningMsg, qPrintable("No *.ttf files found in  \"" + dir.path() + "\""));
    QCOMPARE(CustomFontsLoader::loadFontsFromFolder(dir.path()), 0);
    QTest::ignoreMessage(QtWarningMsg, "Font directory not found:  \"/nonexistent/fonts\"");
    QCOMPARE(CustomFontsLoader::loadFontsFromFolder("/nonexistent/fonts"), 0);
    QTest::ignoreMessage(QtWarningMsg, "Font directory not found:  \"\"");
    QCOMPARE(CustomFontsLoader::loadFontsFromFolder(QString()), 0);
}

void TestScalingAndSvg::kitFonts()
{
    // The warning is expected only when no font folder is set, since an expected message that
    // never comes fails the test. This must precede the first defaultFont() call, which triggers
    // the loading.
    if (CustomFontsLoader::fontFolder().isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "Font directory not found:  \"\"");
    const QFont& kit = FontUtil::defaultFont();
    QCOMPARE(&kit, &FontUtil::defaultFont());
    QCOMPARE(kit.families(), QStringList{"Noto Color Emoji"});
    QCOMPARE(kit.pointSizeF(), 14.0);
    QCOMPARE(kit.hintingPreference(), QFont::PreferNoHinting);

    QFont text("DejaVu Sans");
    text.setPointSizeF(10);
    text.setBold(true);
    const QFont emoji = FontUtil::emojiFont(text);
    QCOMPARE(emoji.families(), QStringList{"Noto Color Emoji"});
    QVERIFY(emoji.bold());
    QVERIFY(emoji.pointSizeF() > 0);

    const QFont merged = FontUtil::withFallbackFamilies(text, kit);
    // The text font's family stays first, so the emoji family is used only for characters the
    // first one lacks.
    QCOMPARE(merged.families(), (QStringList{"DejaVu Sans", "Noto Color Emoji"}));

    QFont pixels("DejaVu Sans");
    pixels.setPixelSize(12);
    // A font set in pixels has no point size of its own, so it is worked out from the DPI: 12
    // pixels at 96 DPI are 12 * 72 / 96 = 9 points.
    QCOMPARE(FontUtil::pointSizeF(pixels), 12 * 72.0 / QFontMetricsF(pixels).fontDpi());
    QCOMPARE(FontUtil::pointSizeF(text), 10.0);
    FontUtil::convertToPoints(&pixels);
    // QFont returns -1 here while the size is set in pixels, so a positive value proves the
    // conversion.
    QVERIFY(pixels.pointSize() > 0);
    QVERIFY(FontUtil::largerFont().pointSizeF() > 0);
}

void TestScalingAndSvg::stepFontSize()
{
    QImage device = imageAtDpi(96, 1.0);
    QFont font("DejaVu Sans");
    font.setPointSizeF(9);
    // The x-height in whole pixels measures a step. It depends on the DPI, so the same device is
    // used throughout.
    const int nine = QFontMetrics(font, &device).xHeight();
    FontUtil::stepFontSize(1, &font, &device);
    QVERIFY(font.pointSizeF() > 9);
    QVERIFY(QFontMetrics(font, &device).xHeight() != nine);
    QFont before = font;
    // Half a point less still has the old x-height, so the step stopped at the first half-point
    // size that makes a visible difference.
    before.setPointSizeF(font.pointSizeF() - 0.5);
    QCOMPARE(QFontMetrics(before, &device).xHeight(), nine);

    // Shrinking stops at the smallest size QFont accepts instead of looping.
    QFont tiny("DejaVu Sans");
    tiny.setPointSizeF(1.5);
    FontUtil::stepFontSize(-40, &tiny, &device);
    QVERIFY(tiny.pointSizeF() > 0);

    QFont pixels("DejaVu Sans");
    pixels.setPixelSize(13);
    QTest::ignoreMessage(QtCriticalMsg, "The font size must be set in points.");
    FontUtil::stepFontSize(1, &pixels, &device);
    // A font sized in pixels is refused and left as it was.
    QCOMPARE(pixels.pixelSize(), 13);
}

KORVEL_GUI_TEST_CLASS(TestScalingAndSvg)
#include "tst_scaling_and_svg.moc"
