// A popup section is drawn through its rounded-corner effect, which renders the section off-screen
// and masks it: against rendering the same section with the effect disabled. And an overlay
// resize with both its layout passes (the second one normally follows 10 ms later).
#include "BenchSupport.h"

#include <qtaux_gui/overlay/OverlayWidget.h>
#include <qtaux_gui/overlay/PopupBoxSection.h>
#include <qtaux_gui/widgets/MLabel.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

namespace
{
QWidget* makeSection(QWidget* parent)
{
    auto* section = new PopupBoxSection(parent);
    auto* l = new QVBoxLayout(section);
    for (int i = 0; i < 6; ++i)
        l->addWidget(new MLabel(QString("Menu row %1 with some text").arg(i), section));
    section->setGeometry(10, 10, 300, 240);
    return section;
}

void renderSection(benchmark::State& state, bool throughEffect)
{
    bench::ensureApplication();
    QWidget window;
    window.resize(320, 260);
    QWidget* section = makeSection(&window);
    section->graphicsEffect()->setEnabled(throughEffect);
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        window.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

class Hosted : public QWidget
{
public:
    QSize sizeHint() const override { return QSize(300, 200); }
    QSize minimumSizeHint() const override { return QSize(200, 100); }
};
}

static void BM_PopupSectionThroughEffect(benchmark::State& state)
{
    renderSection(state, true);
}
BENCHMARK(BM_PopupSectionThroughEffect);

static void BM_PopupSectionPlain(benchmark::State& state)
{
    renderSection(state, false);
}
BENCHMARK(BM_PopupSectionPlain);

static void BM_OverlayResizeBothPasses(benchmark::State& state)
{
    bench::ensureApplication();
    QWidget window;
    window.resize(800, 600);
    auto* overlay = new OverlayWidget(&window);
    overlay->setHostedWidget(new Hosted, QPoint(0, 0));
    // A hidden window only notes a resize; a shown one delivers it.
    window.show();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        window.resize(wide ? 900 : 300, 600);
        QEvent second(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(overlay, &second);
        benchmark::DoNotOptimize(overlay->hostedWidget()->geometry());
    }
}
BENCHMARK(BM_OverlayResizeBothPasses);
