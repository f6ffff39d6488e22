// Every glyph the kit draws is tinted by ColorFilter: the tint-only shortcut against the
// per-pixel path and a plain image copy of the same 512 x 512 image, and whole glyph renderings
// (SVG to image, then the tint) per second at 16, 24 and 32 pixels.
#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/palette/ColorFilter.h>

#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>

namespace
{
QImage randomImage()
{
    QImage image(512, 512, QImage::Format_ARGB32);
    QRandomGenerator random(512);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate();
    }
    return image;
}

const ColorFilter accentTint(0, 0, 0, QColor(0x41, 0x9F, 0xD9));
}

static void BM_ColorFilterTintShortcut(benchmark::State& state)
{
    const QImage image = randomImage();
    for (auto _ : state) {
        QImage out = accentTint.applied(image);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(BM_ColorFilterTintShortcut);

static void BM_ColorFilterTintPerPixel(benchmark::State& state)
{
    const QImage image = randomImage();
    for (auto _ : state) {
        QImage out = accentTint.appliedPerPixel(image);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(BM_ColorFilterTintPerPixel);

// The floor: what a filter costs at least, a deep copy of the image.
static void BM_ColorFilterBaselineImageCopy(benchmark::State& state)
{
    const QImage image = randomImage();
    for (auto _ : state) {
        QImage out = image.copy();
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 512 * 512);
}
BENCHMARK(BM_ColorFilterBaselineImageCopy);

static void BM_GlyphRendering(benchmark::State& state)
{
    const int side = int(state.range(0));
    const SvgIcon& glyph = Glyphs::settings();
    for (auto _ : state) {
        QImage image = accentTint.applied(glyph.toImage(QSize(side, side), Qt::KeepAspectRatio));
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_GlyphRendering)->Arg(16)->Arg(24)->Arg(32);
