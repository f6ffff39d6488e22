/*
 * Drives label, line edit, button, check box, palette, window and scroll widgets through Qt Test
 * and compares what they answer and paint with fixed numbers. A test slot builds its objects on
 * the stack, changes them through setters or hand-made events, then reads back size hints,
 * recorded signals or the pixels of an off-screen rendering. The application font, the default
 * palette and the style instances are shared between slots, so a slot that changes one of them has
 * to put it back. The first slot sets the font that later measurements rest on, and slots paired
 * with a data slot run once per row.
 */
#include <test_support/TestMain.h>

#include <qtaux_gui/buttons/InfoButton.h>
#include <qtaux_gui/buttons/MButton.h>
#include <qtaux_gui/buttons/MButtonStyleBase.h>
#include <qtaux_gui/check_box/MCheckBox.h>
#include <qtaux_gui/check_box/MCheckBoxesGroup.h>
#include <qtaux_gui/check_box/impl/SwitchFigures.h>
#include <qtaux_gui/fonts/FontUtil.h>
#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/misc/ObjectUtil.h>
#include <qtaux_gui/misc/PaintUtil.h>
#include <qtaux_gui/misc/WidgetUtil.h>
#include <qtaux_gui/misc/WindowFrameTheme.h>
#include <qtaux_gui/misc/WindowUtil.h>
#include <qtaux_gui/palette/ColorUtil.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/palette/MPalettePointer.h>
#include <qtaux_gui/scroll/MComboBox.h>
#include <qtaux_gui/scroll/MScrollArea.h>
#include <qtaux_gui/scroll/MScrollBar.h>
#include <qtaux_gui/widgets/MAction.h>
#include <qtaux_gui/widgets/MLabel.h>
#include <qtaux_gui/widgets/MLineEdit.h>
#include <qtaux_gui/widgets/MPaletteWatcher.h>
#include <qtaux_gui/widgets/MouseClickWatcher.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QScopeGuard>
#include <QTextLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

#include <cmath>

namespace
{
// A button on a screen of the given DPI and device pixel ratio: the device metrics are what
// DpiScaler reads, so overriding them stands in for such a screen.
template <class Button>
class ScreenButton : public Button
{
public:
    // The screen values come first and the remaining arguments go to Button unchanged, as in
    // ScreenButton<InfoButton>(dpi, ratio, text). While Button's own constructor runs, the
    // override of metric() is not yet in force, so a size measured there would come from the real
    // screen.
    template <class... Args>
    ScreenButton(int dpi, double ratio, Args&&... args) : Button(std::forward<Args>(args)...), m_dpi(dpi), m_ratio(ratio)
    {
    }

protected:
    // Logical DPI and pixel ratio are answered from the members. Other metrics, such as width,
    // height and physical DPI, still come from the real widget.
    int metric(QPaintDevice::PaintDeviceMetric m) const override
    {
        switch (m) {
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
            return m_dpi;
        case QPaintDevice::PdmDevicePixelRatio:
            // This metric is a whole number, so a ratio of 1.5 would be cut to 1 here; the
            // fraction travels in the scaled metric below.
            return int(m_ratio);
        case QPaintDevice::PdmDevicePixelRatioScaled:
            // Fixed point: the ratio is multiplied by Qt's scale factor so that its fraction
            // survives the int return type, and the reader divides by the same factor.
            return int(m_ratio * QPaintDevice::devicePixelRatioFScale());
        default:
            return Button::metric(m);
        }
    }

private:
    int m_dpi;
    double m_ratio;
};

// Paints the widget and its children into an image of the widget's logical size, at ratio 1.
// DrawWindowBackground is left out of the flags, so pixels the widget does not paint keep the
// given background; a transparent one lets a test read the painted alpha directly. The widget does
// not have to be shown, but it needs a size first.
QImage renderWidget(QWidget* widget, QColor background = Qt::white)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The rightmost column with a pixel darker than the white background; -1 when there is none.
int rightmostInk(const QImage& image)
{
    // Scanning from the right lets the first hit end the search. Just the red channel is compared,
    // which suits dark ink on white, while red ink would go unnoticed; the limit of 160 ignores
    // faint antialiased edges.
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qRed(image.pixel(x, y)) < 160)
                return x;
    return -1;
}

// Delivers the event synchronously and straight to the widget, past the window system. The widget
// can therefore be hidden, and the position may lie outside it, which is how a release after
// dragging away is simulated.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint pos)
{
    // The event names the left button as its cause in both cases, but the set of buttons still
    // held is empty on a release, as in a real event.
    QMouseEvent event(type, QPointF(pos), widget->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Presses and releases at the same inner point, because a click needs both halves and the release
// has to land inside the widget.
void clickWidget(QWidget* widget)
{
    const QPoint centre = widget->rect().center();
    sendMouse(widget, QEvent::MouseButtonPress, centre);
    sendMouse(widget, QEvent::MouseButtonRelease, centre);
}

// Turns the recorded emissions into the list of their first arguments, so one comparison checks
// the number, the values and the order of the signals. The spied signal must have a bool as its
// first parameter.
QList<bool> toggles(const QSignalSpy& spy)
{
    QList<bool> values;
    for (const QList<QVariant>& call : spy)
        values << call.at(0).toBool();
    return values;
}
}

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration. A slot whose name ends in _data fills the table for the slot of the same name
// without that ending and is not run as a test itself.
class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void labelElides_data();
    void labelElides();
    void labelSizeHintsAndCache();
    void labelEmojiFormats();
    void labelLineBreaks();
    void labelSetTextSignals();
    void lineEditFontAndHints_data();
    void lineEditFontAndHints();
    void actionIconsAndFlags();
    void clickWatcher();
    void paletteWatcherAttachesPalette();
    void frameThemeReportsNullWindow();
    void windowAndObjectHelpers();
    void nextFocusWidget();
    void borderLines_data();
    void borderLines();

    void buttonSizeHints_data();
    void buttonSizeHints();
    void buttonCacheOneImagePerDistinctState();
    void buttonStyles();
    void buttonWithCancellingAction();
    void infoOverlayPlacedAndDismissed();
    void aspectSize();

    void radioButtons();
    void exclusiveGroup();
    void checkBoxSignalsAndKeys();
    void toggleKnob();
    void figuresAtRatios_data();
    void figuresAtRatios();

    void scrollBarHandle();
    void scrollBarHover();
    void scrollAreaKeepsFullViewport();
    void comboBox();
};

void TestWidgets::initTestCase()
{
    // The kit font is loaded once; the source tree has no font folder of its own.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Font directory not found:"));
    // Asking for the font here makes the expected warning appear in this slot. Qt Test fails a
    // slot whose ignored message does not arrive, so this call and the line above belong together.
    FontUtil::defaultFont();
    // A fixed family and size keep text widths and line heights comparable in the slots that
    // follow. It comes after the kit font is loaded, so this setting is the one that stays.
    QApplication::setFont(QFont("DejaVu Sans", 10));
}

void TestWidgets::labelElides_data()
{
    // Every width is below the 200 pixels that the full text is required to exceed, so each row
    // forces the label to cut its text.
    QTest::addColumn<int>("width");
    QTest::newRow("40") << 40;
    QTest::newRow("70") << 70;
    QTest::newRow("120") << 120;
}

void TestWidgets::labelElides()
{
    QFETCH(int, width);
    MLabel label("The quick brown fox jumps over the lazy dog");
    label.setElided(true);
    // An elided label may shrink until just the dots are left, so its minimum width is the
    // ellipsis and not a word.
    QCOMPARE(label.minimumSizeHint().width(), label.ellipsisWidth());
    QVERIFY(label.sizeHint().width() > 200);
    label.resize(width, label.sizeHint().height());
    const QImage image = renderWidget(&label);
    const int ink = rightmostInk(image);
    // The dots end the visible text: ink reaches into the last ellipsis width and never past it.
    QVERIFY2(ink < width && ink >= width - label.ellipsisWidth() - 2, qPrintable(QString::number(ink)));

    // The counterpart without eliding: its text is clipped at the edge, so ink reaches the last
    // three columns. This shows that the text really is too long for the width.
    MLabel plain("The quick brown fox jumps over the lazy dog");
    plain.resize(width, plain.sizeHint().height());
    const int plainInk = rightmostInk(renderWidget(&plain));
    QVERIFY(plainInk >= width - 3);

    QImage dots(label.ellipsisWidth() + 2, label.height(), QImage::Format_ARGB32_Premultiplied);
    dots.fill(Qt::white);
    // Cuts out the ellipsis, shifted one column to the right so that a blank column follows the
    // last dot. With ink at 38 and an ellipsis 10 wide, the cut starts at 38 + 1 - 10 + 1 = 30 and
    // covers columns 30 to 39. The temporary painter ends with the statement, before the pixels
    // are read.
    QPainter(&dots).drawImage(0, 0, image.copy(ink + 1 - label.ellipsisWidth() + 1, 0, label.ellipsisWidth(),
                                               label.height()));
    // Three separate dots: the columns of the ellipsis area hold gaps between inked runs.
    int runs = 0;
    // A run is counted where an inked column follows a blank one. The column pattern 0110110110
    // therefore gives three runs, however wide a dot is.
    bool inRun = false;
    for (int x = 0; x < dots.width(); ++x) {
        bool inked = false;
        for (int y = 0; y < dots.height(); ++y)
            inked = inked || qRed(dots.pixel(x, y)) < 160;
        if (inked && !inRun)
            ++runs;
        inRun = inked;
    }
    QCOMPARE(runs, 3);
}

void TestWidgets::labelSizeHintsAndCache()
{
    MLabel label("alpha beta gamma delta epsilon");
    // Height depends on width just when the text may wrap, and layouts ask for heightForWidth() on
    // the strength of this flag.
    QCOMPARE(label.hasHeightForWidth(), false);
    label.setWordWrap(true);
    QVERIFY(label.hasHeightForWidth());
    const int lineHeight = int(std::ceil(QFontMetricsF(label.font()).height()));
    // Wrapping breaks between words, so the narrowest usable width is that of the widest word,
    // rounded up to whole pixels.
    int widest = 0;
    for (const char* word : {"alpha", "beta", "gamma", "delta", "epsilon"})
        widest = std::max(widest, int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(word))));
    QCOMPARE(label.minimumSizeHint().width(), widest);
    // 2000 pixels hold the text on one line; 150 and 60 need more and more lines. Three different
    // widths are asked before one of them is repeated.
    const int wide = label.heightForWidth(2000);
    const int narrow = label.heightForWidth(60);
    const int mid = label.heightForWidth(150);
    QCOMPARE(wide, lineHeight);
    QVERIFY(narrow > mid && mid > wide);
    // Cached answers stay the same, and a fourth width still answers right.
    QCOMPARE(label.heightForWidth(60), narrow);
    // Width 1 is narrower than any word and is the fourth distinct width after 2000, 60 and 150.
    // Both calls must agree, and 2000 has to give its first answer again afterwards.
    QCOMPARE(label.heightForWidth(1), label.heightForWidth(1));
    QCOMPARE(label.heightForWidth(2000), wide);

    // A font change invalidates every cache.
    QFont big = label.font();
    big.setPointSize(big.pointSize() * 2);
    label.setFont(big);
    QVERIFY(label.heightForWidth(2000) > wide);
    QVERIFY(label.heightForWidth(60) > narrow);
    // minimumHeight() is the minimum set on the widget and not a hint, so this shows that a font
    // change also raises the stored minimum to one line of the new font.
    QCOMPARE(label.minimumHeight(), int(std::ceil(QFontMetricsF(big).height())));

    MLabel empty;
    // Without text the width is zero but the height stays one line, so a row does not collapse
    // while its label is empty.
    QCOMPARE(empty.sizeHint(), QSize(0, int(std::ceil(QFontMetricsF(empty.font()).height()))));
}

void TestWidgets::labelEmojiFormats()
{
    // The literal is split before the b because a hexadecimal escape takes in every hex digit that
    // follows, and b is one.
    QTextLayout layout(QString::fromUtf8("a\xF0\x9F\x98\x8A" "b"), QFont("DejaVu Sans", 10));
    const QList<QTextLayout::FormatRange> formats = MLabel::emojiFormats(layout);
    QCOMPARE(formats.size(), 1);
    QCOMPARE(formats[0].start, 1);
    // Positions count UTF-16 units. The emoji lies outside the basic plane and takes a surrogate
    // pair, hence the length 2 after the single unit of the a.
    QCOMPARE(formats[0].length, 2);
    QCOMPARE(formats[0].format.font().families().value(0), QStringLiteral("Noto Color Emoji"));
    QVERIFY(MLabel::emojiFormats(QTextLayout(QString())).isEmpty());
    QTextLayout two(QString::fromUtf8("\xF0\x9F\x98\x8A\xF0\x9F\x98\x8A x \xF0\x9F\x98\x8A"));
    const auto runs = MLabel::emojiFormats(two);
    // Neighbouring emoji share one range: two of them give 2 * 2 = 4 units. The blank, x, blank
    // that follow take units 4 to 6, so the second range starts at 7.
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].length, 4);
    QCOMPARE(runs[1].start, 7);
}

void TestWidgets::labelLineBreaks()
{
    const int line = QFontMetrics(QApplication::font()).height();
    MLabel label("first\nsecond\r\nthird");
    // By default the breaks in the text add no height; they count once multi-line mode is on. The
    // line count then caps the hint, so with a limit of 2 the three-line text asks for at least
    // two lines and less than three.
    const int single = label.sizeHint().height();
    QVERIFY(single < 2 * line);
    label.setMultiLine(true);
    QVERIFY(label.sizeHint().height() >= 3 * line);
    label.setMaximumLineCount(2);
    const int two = label.sizeHint().height();
    QVERIFY(two >= 2 * line && two < 3 * line);
}

void TestWidgets::labelSetTextSignals()
{
    MLabel label("same");
    QSignalSpy spy(&label, &MLabel::textChanged);
    label.setText("same");
    // Setting the text it already has is not a change and emits nothing.
    QCOMPARE(spy.count(), 0);
    QVERIFY(ObjectUtil::writeProperty(&label, "text", QStringLiteral("other")));
    QCOMPARE(label.text(), QStringLiteral("other"));
    label.clear();
    label.clear();
    // One signal comes from the property write and one from the first clear(). The second clear()
    // finds the text already empty and stays silent.
    QCOMPARE(spy.count(), 2);

    // Disabled text is grey at alpha 96 whatever its colour.
    MLabel red("XXXX");
    red.setTextColor(Qt::red);
    red.resize(red.sizeHint());
    red.setEnabled(false);
    const QImage image = renderWidget(&red, Qt::transparent);
    int maxAlpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            maxAlpha = std::max(maxAlpha, qAlpha(p));
            // Equal red and green mean that nothing of the red text colour is left. Pixels with
            // alpha below 8 are exempt because they are too faint for an exact comparison.
            QVERIFY(qRed(p) == qGreen(p) || qAlpha(p) < 8);
        }
    // Antialiased edges have lower alpha, so the maximum, reached where a stroke covers a whole
    // pixel, is what shows the disabled alpha.
    QCOMPARE(maxAlpha, 96);
}

void TestWidgets::lineEditFontAndHints_data()
{
    QTest::addColumn<QString>("applicationFamily");
    QTest::newRow("real family") << "DejaVu Sans";
    // What the desktop-less platforms answer as the general font.
    QTest::newRow("alias Sans Serif") << "Sans Serif";
    QTest::newRow("alias Serif") << "Serif";
    QTest::newRow("alias Monospace") << "Monospace";
}

// Digits and blanks come out of the text font, only emoji out of the emoji family.
void TestWidgets::lineEditFontAndHints()
{
    QFETCH(QString, applicationFamily);
    const QFont previous = QApplication::font();
    // The check macros return from the slot on failure, so the font is restored by a guard and not
    // by a last line. Later slots rely on the font set at the start.
    const auto restore = qScopeGuard([&] { QApplication::setFont(previous); });
    QApplication::setFont(QFont(applicationFamily, 10));
    // QFontInfo names the family that was really matched. For an alias such as Sans Serif it
    // differs from the requested name, and glyph runs report the real one.
    const QString textFamily = QFontInfo(QApplication::font()).family();
    QVERIFY(textFamily != FontUtil::emojiFamily());

    MLineEdit edit;
    // Compared as a plain number, so adding or dropping a single hint flag makes this fail.
    QCOMPARE(int(edit.inputMethodHints()), 70);
    // The emoji family comes last in the list, so the text family is asked for a glyph first.
    QCOMPARE(edit.font().families().last(), FontUtil::emojiFamily());
    // Lays the text out on one line and lists the family behind each glyph run in order.
    // Duplicates are kept, so a list with one entry proves that a single run covers the whole
    // text. Lines can be created just between beginLayout() and endLayout().
    auto familiesSetting = [&](const QString& text) {
        QTextLayout layout(text, edit.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun& run : layout.glyphRuns())
            families += run.rawFont().familyName();
        return families;
    };
    // Emoji fonts commonly have glyphs for digits too, so digits would be the first characters to
    // slip into the wrong family.
    QCOMPARE(familiesSetting("7777 /tmp/i60b"), QStringList{textFamily});
    // A unicorn, which no text font here draws.
    QCOMPARE(familiesSetting(QString::fromUtf8("\xF0\x9F\xA6\x84")), QStringList{FontUtil::emojiFamily()});
    // The list must start with the resolved family and not with the alias that was requested.
    QCOMPARE(edit.font().families().first(), textFamily);
}

void TestWidgets::actionIconsAndFlags()
{
    // The static helpers accept any QAction. One without an icon yields a null image, a null glyph
    // and no red text.
    QAction plain(nullptr);
    QVERIFY(MAction::iconImage(&plain, QSize(16, 16), 2.0).isNull());
    QVERIFY(MAction::svgIconOf(&plain).isNull());
    QVERIFY(!MAction::isTextRed(&plain));

    MAction action(Glyphs::quit(), "Quit", nullptr);
    QVERIFY(!action.icon().isNull());
    action.setTextRed(true);
    QVERIFY(MAction::isTextRed(&action));
    QCOMPARE(MAction::svgIconOf(&action), Glyphs::quit());
    // The requested size is logical and the image is in device pixels: 15 * 1.5 = 22.5, which
    // becomes 23. The image also carries the ratio, so that it is painted at its logical size.
    const QImage image = MAction::iconImage(&action, QSize(15, 15), 1.5);
    QCOMPARE(image.size(), QSize(23, 23));
    QCOMPARE(image.devicePixelRatio(), 1.5);

    // An ordinary action with a plain QIcon takes another route to the same kind of result: 10 *
    // 2.0 = 20 pixels a side.
    QAction withIcon(nullptr);
    withIcon.setIcon(Glyphs::quit().toIcon(nullptr));
    QCOMPARE(MAction::iconImage(&withIcon, QSize(10, 10), 2.0).size(), QSize(20, 20));
}

void TestWidgets::clickWatcher()
{
    QWidget widget;
    widget.resize(40, 20);
    auto* watcher = new MouseClickWatcher(&widget);
    QVERIFY(widget.testAttribute(Qt::WA_Hover));
    QSignalSpy pressed(watcher, &MouseClickWatcher::leftButtonPressedChanged);
    QSignalSpy clicked(watcher, &MouseClickWatcher::leftButtonClicked);
    QSignalSpy under(watcher, &MouseClickWatcher::underMouseChanged);

    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(5, 5));
    // x 80 lies outside the 40 pixel wide widget. The pressed state goes back to false, yet no
    // click is reported.
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(80, 5));
    QCOMPARE(toggles(pressed), (QList<bool>{true, false}));
    QCOMPARE(clicked.count(), 0);

    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(5, 5));
    // (39, 19) is the last pixel inside the 40 x 20 widget and still counts as a click. The signal
    // carries the place of the release, not that of the press.
    sendMouse(&widget, QEvent::MouseButtonRelease, QPoint(39, 19));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toPoint(), QPoint(39, 19));

    QHoverEvent enter(QEvent::HoverEnter, QPointF(3, 3), QPointF(3, 3), QPointF(-1, -1));
    QCoreApplication::sendEvent(&widget, &enter);
    QVERIFY(watcher->isUnderMouse());
    QCOMPARE(watcher->highlightColor(), QColor(0, 0, 0, 16));
    widget.setEnabled(false);
    // Disabling removes the highlight although the pointer is still over the widget. The spy on
    // the next line holds a single true, so being disabled is not reported as leaving.
    QCOMPARE(watcher->highlightColor().alpha(), 0);
    QCOMPARE(toggles(under), QList<bool>{true});

    delete watcher;
    // The watcher switched hover events on for the widget and takes the attribute back when it is
    // destroyed.
    QVERIFY(!widget.testAttribute(Qt::WA_Hover));
}

void TestWidgets::paletteWatcherAttachesPalette()
{
    // Declared before the window, so it is destroyed after the window and the children that refer
    // to it.
    MPalette own(nullptr);
    QWidget window;
    auto* child = new QWidget(&window);
    new MPaletteWatcher(&own, &window);
    // The child has no palette object of its own and finds this one through its parent window.
    QCOMPARE(MPalette::of(child), &own);
    QCOMPARE(window.palette().color(QPalette::Window), own.background(3));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TestWidgets::frameThemeReportsNullWindow()
{
    // The expected message has to be registered before the call. It also makes the slot fail if a
    // null window is passed over in silence.
    QTest::ignoreMessage(QtCriticalMsg, "window argument in NULL");
    setWindowFrameTheme(nullptr, true);
}

void TestWidgets::windowAndObjectHelpers()
{
    QWidget window;
    auto* inner = new QWidget(&window);
    // Has a parent although it lives on the stack. Being declared after the window, it is
    // destroyed first and leaves its parent's child list; in the other order the parent would
    // delete a stack object.
    QObject plainChild(inner);
    QCOMPARE(WindowUtil::windowOf(&plainChild), &window);
    QObject orphan;
    QCOMPARE(WindowUtil::windowOf(&orphan), nullptr);
    // A widget inside a window has no frame of its own, so its margins are zero.
    QCOMPARE(WindowUtil::frameMargins(inner), QMargins());

    // A minimised window still counts as visible in Qt. The first toggle therefore has to restore
    // it and not hide it, and just the second one hides it.
    window.showMinimized();
    WindowUtil::toggleVisibility(&window);
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    WindowUtil::toggleVisibility(&window);
    QVERIFY(!window.isVisible());

    // An unknown name is refused, where QObject::setProperty() would have added a dynamic
    // property. width exists but has no setter, so it is refused as well.
    QVERIFY(!ObjectUtil::writeProperty(&window, "noSuchProperty", 1));
    QVERIFY(!ObjectUtil::writeProperty(&window, "width", 10));
    QVERIFY(ObjectUtil::writeProperty(&window, "windowTitle", QStringLiteral("t")));
    QCOMPARE(window.windowTitle(), QStringLiteral("t"));
}

void TestWidgets::nextFocusWidget()
{
    QWidget root;
    auto* a = new QLineEdit(&root);
    auto* b = new QLineEdit(&root);
    auto* hidden = new QLineEdit(&root);
    auto* c = new QLineEdit(&root);
    // Hidden explicitly, so showing the root does not bring it back. It stands between two visible
    // edits and has to be skipped in both directions.
    hidden->hide();
    root.show();
    QCOMPARE(WidgetUtil::nextFocusWidget(&root, a, true, false), b);
    QCOMPARE(WidgetUtil::nextFocusWidget(&root, b, true, false), c);
    QCOMPARE(WidgetUtil::nextFocusWidget(&root, c, false, false), b);
    // The third argument picks the direction, true being forward, and the fourth allows wrapping.
    // From the last edit forward there is no answer without wrapping, and with it the search goes
    // on at the first.
    QCOMPARE(WidgetUtil::nextFocusWidget(&root, c, true, false), nullptr);
    QCOMPARE(WidgetUtil::nextFocusWidget(&root, c, true, true), a);
    QCOMPARE(WidgetUtil::nextFocusWidget(&root, a, false, true), c);
}

void TestWidgets::borderLines_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("x1") << 1.0;
    QTest::newRow("x2") << 2.0;
}

void TestWidgets::borderLines()
{
    QFETCH(double, ratio);
    // The image is 10 x 10 logical pixels at either ratio, so side is 10 or 20 device pixels.
    const int side = int(10 * ratio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read and the image is filled
        // again.
        QPainter painter(&image);
        PaintUtil::drawBorderLines(Qt::black, PaintUtil::Top | PaintUtil::Left, &painter);
    }
    // One device pixel wide, whatever the ratio.
    QCOMPARE(image.pixel(side / 2, 0), 0xFF000000u);
    QCOMPARE(image.pixel(0, side / 2), 0xFF000000u);
    // The second device row has to stay white. At ratio 2 a line one logical pixel thick would
    // cover rows 0 and 1 and fail here.
    QCOMPARE(image.pixel(side / 2, 1), 0xFFFFFFFFu);
    QCOMPARE(image.pixel(side - 1, side / 2), 0xFFFFFFFFu);
    QCOMPARE(image.pixel(side / 2, side - 1), 0xFFFFFFFFu);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintUtil::drawFrame(Qt::black, &painter);
    }
    // drawFrame() also reaches the right and bottom edges, which the flags above left white, and
    // does not fill the middle.
    QCOMPARE(image.pixel(side - 1, side / 2), 0xFF000000u);
    QCOMPARE(image.pixel(side / 2, side - 1), 0xFF000000u);
    QCOMPARE(image.pixel(side / 2, side / 2), 0xFFFFFFFFu);
}

void TestWidgets::buttonSizeHints_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("base");
    QTest::addColumn<QSize>("light");
    QTest::addColumn<QSize>("info");
    // Hints are logical sizes, so they follow the DPI and not the ratio: at 144 DPI, 48 x 28
    // becomes 72 x 42 through 144 / 96 = 1.5, and the x2 rows repeat the numbers of the rows
    // before them.
    QTest::newRow("96") << 96 << 1.0 << QSize(48, 28) << QSize(16, 16) << QSize(20, 20);
    QTest::newRow("96 x2") << 96 << 2.0 << QSize(48, 28) << QSize(16, 16) << QSize(20, 20);
    QTest::newRow("144") << 144 << 1.0 << QSize(72, 42) << QSize(24, 24) << QSize(30, 30);
    QTest::newRow("144 x2") << 144 << 2.0 << QSize(72, 42) << QSize(24, 24) << QSize(30, 30);
}

void TestWidgets::buttonSizeHints()
{
    QFETCH(int, dpi);
    QFETCH(double, ratio);
    QFETCH(QSize, base);
    QFETCH(QSize, light);
    QFETCH(QSize, info);
    ScreenButton<MButton> empty(dpi, ratio);
    QCOMPARE(empty.sizeHint(), base);
    QCOMPARE(empty.minimumSizeHint(), base);
    ScreenButton<MButton> frameless(dpi, ratio);
    frameless.setButtonStyle(MButtonStyleLight::instance());
    QCOMPARE(frameless.sizeHint(), light);
    ScreenButton<InfoButton> infoButton(dpi, ratio, QStringLiteral("text"));
    QCOMPARE(infoButton.sizeHint(), info);
    const QImage content = infoButton.contentImage();
    QCOMPARE(content.devicePixelRatio(), ratio);
    // The content image is in device pixels and so depends on both values: 16 * 144 / 96 * 2 = 48
    // at 144 DPI and ratio 2.
    QCOMPARE(content.width(), int(std::lround(16 * dpi / 96.0 * ratio)));

    // With text and icon the hint is the content's logical size plus the scaled margins.
    ScreenButton<MButton> labelled(dpi, ratio, Glyphs::settings(), QStringLiteral("Settings of the program"));
    const QImage image = labelled.contentImage();
    // 28 is the sum of the left and right margins at 96 DPI; at 144 DPI it becomes 42. The image
    // width is divided by the ratio below because margins and hint are logical.
    const int margins = int(std::lround(28 * dpi / 96.0));
    QCOMPARE(labelled.sizeHint().width(), int(std::lround(image.width() / ratio)) + margins);
}

void TestWidgets::buttonCacheOneImagePerDistinctState()
{
    QWidget window;
    window.resize(300, 200);
    // Takes the keyboard focus, so that the button can be examined without it. The button's
    // NoFocus policy keeps it from receiving the focus when the window appears.
    auto* edit = new QLineEdit(&window);
    auto* button = new MButton(Glyphs::settings(), "Settings", &window);
    button->move(100, 100);
    button->setFocusPolicy(Qt::NoFocus);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();
    // The real pointer may happen to rest over the window, so the attribute is set by hand before
    // each key is read.
    button->setAttribute(Qt::WA_UnderMouse, false);
    const QImage normal = button->contentImage();
    QCOMPARE(button->stateKey(), 1);
    button->setAttribute(Qt::WA_UnderMouse, true);
    // Hovering adds 8 to the key, 1 + 8 = 9, and focus adds 4 further down, 1 + 4 = 5.
    QCOMPARE(button->stateKey(), 9);
    const QImage hovered = button->contentImage();
    QVERIFY(hovered != normal);
    button->setAttribute(Qt::WA_UnderMouse, false);
    QCOMPARE(button->contentImage(), normal);
    // Going back to the normal state is answered from the cache, so three requests leave two
    // images.
    QCOMPARE(button->cachedImageCount(), 2);

    // Focus changes the key but not the picture: one entry serves both.
    button->setFocusPolicy(Qt::StrongFocus);
    window.activateWindow();
    button->setFocus();
    // Focus is given just inside an active window, and activation may arrive later through the
    // event loop, so the test waits for it.
    QVERIFY(QTest::qWaitFor([&] { return button->hasFocus(); }));
    QCOMPARE(button->stateKey(), 5);
    QCOMPARE(button->contentImage(), normal);
    QCOMPARE(button->cachedImageCount(), 2);

    button->setText("Other");
    QCOMPARE(button->cachedImageCount(), 0);
    // Fills the cache again. Without this the next count of zero would hold even if changing the
    // icon cleared nothing.
    button->contentImage();
    button->setSvgIcon(Glyphs::quit());
    QCOMPARE(button->cachedImageCount(), 0);
    button->contentImage();
    emit MPalette::defaultPalette()->changed();
    QCOMPARE(button->cachedImageCount(), 0);

    // A button stays bound to the palette found when it was built, also after re-parenting.
    MPalette own(nullptr);
    QWidget governed;
    new MPalettePointer(&own, &governed);
    // Built without a parent, so it binds to the default palette. It is declared after the widget
    // that becomes its parent, so it is destroyed first and is not deleted by that parent.
    MButton orphan(Glyphs::quit(), "Quit");
    orphan.setParent(&governed);
    QCOMPARE(MPalette::of(&orphan), &own);
    // One image is cached before either signal. The change of the new palette leaves the count at
    // 1 and the change of the default palette brings it to 0, although the lookup already answers
    // the new one.
    orphan.contentImage();
    emit own.changed();
    QCOMPARE(orphan.cachedImageCount(), 1);
    emit MPalette::defaultPalette()->changed();
    QCOMPARE(orphan.cachedImageCount(), 0);
}

void TestWidgets::buttonStyles()
{
    const MPalette* p = MPalette::defaultPalette();
    MButton button;
    const MButtonStyleBase* base = MButtonStyleBase::instance();
    QCOMPARE(base->textColor(&button), p->text(1));
    QCOMPARE(base->frameColor(&button), QColor(0, 0, 0, 85));
    QCOMPARE(base->backgroundColor(&button), p->background(2));
    button.setCheckable(true);
    button.setChecked(true);
    button.setAttribute(Qt::WA_UnderMouse, true);
    QCOMPARE(base->textColor(&button), p->text(0));
    // Being checked and hovered together puts two layers of black at alpha 16 over the normal
    // background.
    QCOMPARE(base->backgroundColor(&button),
             QColor(ColorUtil::composite({p->background(2), QColor(0, 0, 0, 16), QColor(0, 0, 0, 16)})));
    const MButtonStyleLight* light = MButtonStyleLight::instance();
    QCOMPARE(light->textColor(&button), QColor(Qt::white));
    QCOMPARE(light->backgroundColor(&button), p->accent().lighter(110));
    // The button is still checked and flagged as hovered, so the next lines show that the disabled
    // colours win over both states.
    button.setEnabled(false);
    QCOMPARE(base->textColor(&button), p->text(5));
    QCOMPARE(base->frameColor(&button), p->text(5));
    QCOMPARE(base->backgroundColor(&button), p->background(1));
    QCOMPARE(InfoButtonStyle::instance()->radius(), 16.0);
    // Frameless buttons point on hover; framed ones keep their cursor.
    MButton framed;
    MButton frameless;
    frameless.setButtonStyle(MButtonStyleLight::instance());
    for (MButton* b : {&framed, &frameless}) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(b, &enter);
    }
    QCOMPARE(frameless.cursor().shape(), Qt::PointingHandCursor);
    // Checks the attribute and not the shape, because an unset cursor would also read as an arrow.
    QVERIFY(!framed.testAttribute(Qt::WA_SetCursor));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&frameless, &leave);
    QCOMPARE(frameless.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(InfoButtonStyle::instance()->contentMargins(), QMargins(2, 2, 2, 2));
    QCOMPARE(base->frameWidth(), 2.0 / 3.0);

    // A round info button: its corners stay unpainted, its middle is filled when checked.
    ScreenButton<MButton> round(96, 1.0);
    round.setButtonStyle(InfoButtonStyle::instance());
    round.setCheckable(true);
    round.setChecked(true);
    round.resize(round.sizeHint());
    const QImage image = renderWidget(&round, Qt::transparent);
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(image.pixel(10, 3), p->accent().rgba());
}

void TestWidgets::buttonWithCancellingAction()
{
    MButton button;
    auto* action = new MAction("Act", &button);
    action->setCheckable(true);
    QSignalSpy triggered(action, &QAction::triggered);
    // The button takes over the text and the checkable flag from the action.
    button.setAction(action, true);
    QCOMPARE(button.text(), QStringLiteral("Act"));
    QVERIFY(button.isCheckable());

    bool cancel = true;
    // The signal passes a pointer to a flag that a receiver may set to stop the trigger. The
    // receiver has to run while the signal is being emitted, so a queued connection would come too
    // late.
    connect(action, &MAction::clicked, this, [&cancel](bool* cancelTrigger) { *cancelTrigger = cancel; });
    button.click();
    QCOMPARE(triggered.count(), 0);
    // A cancelled click must not leave the button checked while its action is not.
    QVERIFY(!button.isChecked());
    cancel = false;
    button.click();
    QCOMPARE(triggered.count(), 1);
    QVERIFY(action->isChecked());

    action->setText("Renamed");
    QCOMPARE(button.text(), QStringLiteral("Renamed"));
    QSignalSpy destroyed(action, &QObject::destroyed);
    // The button outlives its action here. Asking it to synchronise afterwards must end in the
    // logged message and not in an access to the deleted action.
    delete action;
    QTest::ignoreMessage(QtCriticalMsg, "m_action == nullptr");
    QMetaObject::invokeMethod(&button, "matchToAction");
}

void TestWidgets::infoOverlayPlacedAndDismissed()
{
    QWidget window;
    window.resize(400, 300);
    auto* button = new InfoButton("A short explanation of the option, long enough to wrap.", &window);
    button->move(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(button->size(), QSize(20, 20));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    button->click();
    // The overlay need not exist as soon as click() returns, so the test polls for it.
    QVERIFY(QTest::qWaitFor([&] { return button->overlay() != nullptr; }));
    InfoButtonOverlay* overlay = button->overlay();
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->parentWidget(), &window);
    // Overlay and button are both children of the window and share its coordinates. right() is the
    // last column inside, so adding 1 gives the outer edge: 307 is 7 pixels past the button's left
    // side at 300, and the same holds for the bottom edge and the button's top.
    QCOMPARE(overlay->geometry().right() + 1, 300 + 7);
    QCOMPARE(overlay->geometry().bottom() + 1, 200 + 7);

    button->move(350, 250);
    // The overlay follows the button at once, without a turn of the event loop: 350 + 7 = 357.
    QCOMPARE(overlay->geometry().right() + 1, 350 + 7);

    // The press makes the overlay delete itself, which leaves the raw pointer dangling. The
    // guarded pointer becomes null instead and can be polled.
    QPointer<InfoButtonOverlay> guard(overlay);
    sendMouse(overlay, QEvent::MouseButtonPress, QPoint(2, 2));
    QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }));
}

void TestWidgets::aspectSize()
{
    MLabel label("This label holds enough words to wrap over several lines at a moderate width.");
    QTest::ignoreMessage(QtCriticalMsg, "The target must implement QWidget::hasHeightForWidth");
    // Without word wrap the height does not depend on the width, so no size can be searched for.
    // The answer is an invalid size together with the logged message.
    QCOMPARE(WidgetUtil::aspectSize(2.0, &label), QSize(-1, -1));
    label.setWordWrap(true);
    const QSize size = WidgetUtil::aspectSize(2.0, &label);
    QVERIFY(size.isValid());
    QCOMPARE(size.height(), label.heightForWidth(size.width()));
    // Height grows in steps of whole lines, so the wanted ratio of 2.0 can just be approached. The
    // bounds leave room for that.
    const double ratio = double(size.width()) / size.height();
    QVERIFY2(ratio > 1.2 && ratio < 3.5, qPrintable(QString::number(ratio)));

    // A one-word text answers the same height at every width; the loop still ends.
    MLabel word("word");
    word.setWordWrap(true);
    QVERIFY(WidgetUtil::aspectSize(2.0, &word).isValid());
}

void TestWidgets::radioButtons()
{
    QWidget parent;
    auto* a = new MCheckBox(MCheckBox::RadioButton, "a", &parent);
    auto* b = new MCheckBox(MCheckBox::RadioButton, "b", &parent);
    auto* plain = new MCheckBox("plain", &parent);
    auto* grouped = new MCheckBox(MCheckBox::RadioButton, "grouped", &parent);
    MCheckBoxesGroup group;
    group.addCheckBox(grouped);
    // Both are checked before the spies exist, so the later counts of zero cover just what a and b
    // cause.
    plain->setChecked(true);
    grouped->setChecked(true);
    QSignalSpy spyA(a, &MCheckBox::toggled);
    QSignalSpy spyB(b, &MCheckBox::toggled);
    QSignalSpy spyPlain(plain, &MCheckBox::toggled);
    QSignalSpy spyGrouped(grouped, &MCheckBox::toggled);

    clickWidget(a);
    QVERIFY(a->isChecked());
    QCOMPARE(toggles(spyA), QList<bool>{true});
    // A checked radio button stays checked on a click, on Space and on setChecked(false).
    clickWidget(a);
    QTest::keyClick(a, Qt::Key_Space);
    a->setChecked(false);
    QVERIFY(a->isChecked());
    QCOMPARE(spyA.count(), 1);

    // Checking a sibling is what unchecks a, which refused a direct setChecked(false) above. Each
    // box reports its own change once.
    b->setChecked(true);
    QVERIFY(b->isChecked());
    QVERIFY(!a->isChecked());
    QCOMPARE(toggles(spyA), (QList<bool>{true, false}));
    QCOMPARE(toggles(spyB), QList<bool>{true});
    // Plain boxes and grouped radio buttons are not part of the siblings' exclusion.
    QVERIFY(plain->isChecked());
    QVERIFY(grouped->isChecked());
    QCOMPARE(spyPlain.count(), 0);
    QCOMPARE(spyGrouped.count(), 0);
}

void TestWidgets::exclusiveGroup()
{
    QWidget parent;
    MCheckBoxesGroup group;
    QList<MCheckBox*> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes << new MCheckBox(QString::number(i), &parent);
        group.addCheckBox(boxes.last());
    }
    QSignalSpy clicked(&group, &MCheckBoxesGroup::checkBoxClicked);
    QSignalSpy toggled(&group, &MCheckBoxesGroup::checkBoxToggled);

    clickWidget(boxes[0]);
    QVERIFY(boxes[0]->isChecked());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(toggled.count(), 1);

    // Clicking the checked member reports the click and changes nothing.
    clickWidget(boxes[0]);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(toggled.count(), 1);
    QVERIFY(boxes[0]->isChecked());
    // In an exclusive group the checked member also refuses to be unchecked by code, so the group
    // does not end up without a choice.
    boxes[0]->setChecked(false);
    QVERIFY(boxes[0]->isChecked());

    boxes[2]->setChecked(true);
    QVERIFY(boxes[2]->isChecked());
    QVERIFY(!boxes[0]->isChecked());
    // The first report came from the click on box 0. Checking box 2 adds two more, first its own
    // and then the unchecking of box 0, so the order tells a listener the new choice before the
    // old one goes.
    QCOMPARE(toggled.count(), 3);
    QCOMPARE(toggled.at(1).at(0).value<MCheckBox*>(), boxes[2]);
    QCOMPARE(toggled.at(2).at(0).value<MCheckBox*>(), boxes[0]);
    QCOMPARE(toggled.at(2).at(1).toBool(), false);

    group.setExclusive(false);
    // Without exclusion box 1 joins box 2, and it can be unchecked directly again.
    clickWidget(boxes[1]);
    QVERIFY(boxes[1]->isChecked());
    QVERIFY(boxes[2]->isChecked());
    boxes[1]->setChecked(false);
    QVERIFY(!boxes[1]->isChecked());
}

void TestWidgets::checkBoxSignalsAndKeys()
{
    MCheckBox box;
    // The label is created when a text is first set; until then callers have to expect null.
    QVERIFY(box.label() == nullptr);
    QSignalSpy spy(&box, &MCheckBox::toggled);
    box.setChecked(false);
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(&box, Qt::Key_Space);
    QCOMPARE(toggles(spy), QList<bool>{true});
    // The last argument marks a key repeat, as sent while Space is held down. The box accepts it,
    // so it does not travel on to the parent, but does not toggle again.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QCoreApplication::sendEvent(&box, &repeated);
    QVERIFY(repeated.isAccepted());
    QCOMPARE(spy.count(), 1);
    box.toggle();
    QCOMPARE(toggles(spy), (QList<bool>{true, false}));

    box.setText("now labelled");
    QVERIFY(box.label() != nullptr);
    QVERIFY(box.label()->isElided());
    box.setText("again");
    QCOMPARE(box.label()->text(), QStringLiteral("again"));

    box.setChecked(true);
    // Changing the mode swaps the figure for one of another class and keeps the checked state. A
    // figure pointer fetched earlier should not be used after this.
    box.setMode(MCheckBox::ToggleSwitch);
    QVERIFY(box.isChecked());
    QVERIFY(qobject_cast<mcheck_box_impl::ToggleSwitchFigure*>(box.figure()));
    // The enum has to be registered under its qualified name, so that a lookup by that string
    // finds the same type.
    QCOMPARE(QMetaType::fromName("MCheckBox::Mode").id(), qMetaTypeId<MCheckBox::Mode>());
}

void TestWidgets::toggleKnob()
{
    MCheckBox box(MCheckBox::ToggleSwitch, "switch");
    auto* figure = qobject_cast<mcheck_box_impl::ToggleSwitchFigure*>(box.figure());
    QVERIFY(figure);
    const QColor accent = MPalette::defaultPalette()->accent();
    // The design is 32 x 16 and the image is twice that, so design x 8 is pixel column 16 and 24
    // is column 48. Row 16 is the vertical middle.
    auto knobAt = [&](double designX) {
        const QImage image = figure->renderImage(QSize(64, 32));
        return image.pixel(int(designX * 2), 16);
    };

    // Off: the knob's middle at design x 8 is white, the track at 24 grey.
    QCOMPARE(knobAt(8), 0xFFFFFFFFu);
    QCOMPARE(knobAt(24), 0xFF808080u);

    clickWidget(&box);
    QVERIFY(box.isChecked());
    QVariantAnimation* animation = figure->animation();
    QCOMPARE(animation->state(), QAbstractAnimation::Running);
    QCOMPARE(animation->duration(), 100);
    // Paused so that real time cannot move the knob between the samples. Setting the time to 50 of
    // 100 ms then gives exactly the middle position.
    animation->pause();
    animation->setCurrentTime(50);
    // Halfway: the knob spans 8.5 .. 23.5 and the track is half blended.
    QCOMPARE(knobAt(16), 0xFFFFFFFFu);
    // Column 62 is design x 31, to the right of the knob's end at 23.5, so it shows the track
    // alone.
    const QRgb track = figure->renderImage(QSize(64, 32)).pixel(62, 16);
    // The red channel runs from 128 to 65. Half of the difference is -31.5, cut towards zero to
    // -31, which gives 97.
    QCOMPARE(qRed(track), 0x80 + int((0x41 - 0x80) * 0.5));
    animation->setCurrentTime(100);
    QCOMPARE(knobAt(24), 0xFFFFFFFFu);
    QCOMPARE(knobAt(8), accent.rgba());
    animation->stop();

    // Programmatic changes jump at once.
    box.setChecked(false);
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
    // Stopping is not enough: the value also has to be back at 0, or the knob would be drawn where
    // the animation left it.
    QCOMPARE(animation->currentValue().toDouble(), 0.0);
    QCOMPARE(knobAt(8), 0xFFFFFFFFu);
}

void TestWidgets::figuresAtRatios_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("x1") << 1.0;
    QTest::newRow("x2") << 2.0;
}

void TestWidgets::figuresAtRatios()
{
    QFETCH(double, ratio);
    using namespace mcheck_box_impl;
    // The defaults describe an enabled, unchecked figure of 16 x 16. The same object is changed
    // step by step below, so the order of the checks matters.
    FigureState s;
    s.devicePixelRatio = ratio;
    const int mid = int(8 * ratio);
    QImage unchecked = drawCheckBox(s);
    QCOMPARE(unchecked.size(), QSize(int(16 * ratio), int(16 * ratio)));
    QCOMPARE(unchecked.devicePixelRatio(), ratio);
    QCOMPARE(unchecked.pixel(mid, mid), 0xFFFFFFFFu);
    s.isChecked = true;
    QCOMPARE(drawCheckBox(s).pixel(int(3 * ratio), int(3 * ratio)), MPalette::defaultPalette()->accent().rgba());
    // A checked radio button is white in the middle, with the accent colour around it at design x
    // 2.5.
    QCOMPARE(drawRadioButton(s).pixel(mid, mid), 0xFFFFFFFFu);
    QCOMPARE(drawRadioButton(s).pixel(int(2.5 * ratio), mid), MPalette::defaultPalette()->accent().rgba());
    // Disabled: the same shape in filtered colours; the check mark takes the border colour.
    s.isEnabled = false;
    const QImage disabled = drawCheckBox(s);
    QCOMPARE(disabled.pixel(int(3 * ratio), int(3 * ratio)),
             ColorUtil::average({MPalette::defaultPalette()->gray4(), MPalette::defaultPalette()->gray5()}).rgba());
    // The corner pixel is not fully opaque because the box has rounded corners.
    QVERIFY(qAlpha(disabled.pixel(0, 0)) < 255);

    s.isEnabled = true;
    s.isChecked = false;
    QVERIFY(qAlpha(drawRotarySwitch(s).pixel(int(6 * ratio), mid)) > 0);
    QCOMPARE(qAlpha(drawRotarySwitch(s).pixel(int(13 * ratio), mid)), 0);
    s.size = QSize(18, 10);
    const QImage chevron = drawUpDownSwitch(s);
    // In the centre column there is ink near the top and none near the bottom, so the unchecked
    // chevron points up.
    QVERIFY(qAlpha(chevron.pixel(int(9 * ratio), int(2 * ratio))) > 0);
    QCOMPARE(qAlpha(chevron.pixel(int(9 * ratio), int(8 * ratio))), 0);
    // Channels are blended one by one, alpha included, and cut to whole numbers: 127.5, 50.5 and
    // 4.5 become 127, 50 and 4.
    QCOMPARE(interpolateColor(QColor(0, 0, 0, 0), QColor(255, 101, 9, 255), 0.5), QColor(127, 50, 4, 127));
}

void TestWidgets::scrollBarHandle()
{
    MScrollBar bar(Qt::Vertical, nullptr);
    bar.resize(8, 200);
    bar.setRange(0, 0);
    // With nothing to scroll there is no handle and nothing is painted, so the ink search answers
    // -1.
    QVERIFY(bar.handleRect().isEmpty());
    QCOMPARE(rightmostInk(renderWidget(&bar)), -1);

    bar.setRange(0, 100000);
    bar.setSliderPosition(0);
    // A range this long would shrink the handle to almost nothing, so it stops at 24 pixels. It
    // moves between insets of 8 at both ends, from top 8 to bottom 200 - 8 = 192.
    QCOMPARE(bar.handleRect().height(), 24.0);
    QCOMPARE(bar.handleRect().top(), 8.0);
    bar.setSliderPosition(100000);
    QCOMPARE(bar.handleRect().height(), 24.0);
    QCOMPARE(bar.handleRect().bottom(), 192.0);

    // A short document: the handle's share of the track is the page's share.
    bar.setRange(0, 184);
    bar.setSliderPosition(184);
    // The track is 200 - 2 * 8 = 184 long. With a page of 184 the share is 184 / (184 + 184), a
    // half, so the handle is 92 high, and at the end of the range it starts at 192 - 92 = 100.
    QCOMPARE(bar.handleRect(), QRectF(0, 100, 8, 92));
}

void TestWidgets::scrollBarHover()
{
    QWidget holder;
    // The bar reads its colours from the palette inherited from this parent, which is also how the
    // dark case below reaches it.
    holder.setPalette(MPalette::defaultPalette()->qpalette());
    MScrollBar bar(Qt::Vertical, &holder);
    bar.resize(8, 200);
    bar.setRange(0, 184);
    QVERIFY(bar.styleSheet().contains("width: 8px; background-color: transparent;"));
    const QImage quiet = renderWidget(&bar, Qt::transparent);
    // Row 50 lies on the handle. Column 0 is empty while column 4 is painted, so the resting
    // handle is narrower than the bar; on hover it fills the full width and doubles its alpha to
    // 64. The tolerance of 1 allows for rounding.
    QCOMPARE(qAlpha(quiet.pixel(0, 50)), 0);
    const int quietAlpha = qAlpha(quiet.pixel(4, 50));
    QVERIFY(std::abs(quietAlpha - 32) <= 1);
    QCOMPARE(qRed(quiet.pixel(4, 50)), 0);

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&bar, &enter);
    QVERIFY(bar.isHovered());
    QCOMPARE(bar.styleSheet(), QStringLiteral("* {width: 8px;}"));
    const QImage hovered = renderWidget(&bar, Qt::transparent);
    QVERIFY(qAlpha(hovered.pixel(0, 50)) > 0);
    QVERIFY(std::abs(qAlpha(hovered.pixel(4, 50)) - 64) <= 1);

    // Over a dark base the handle is white.
    QPalette dark = holder.palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    holder.setPalette(dark);
    const QImage white = renderWidget(&bar, Qt::transparent);
    // The image holds premultiplied colours, and pixel() returns them as stored. White at alpha 64
    // therefore reads as red 64, so red equal to alpha means white, while the black handle above
    // read 0.
    QCOMPARE(qRed(white.pixel(4, 50)), qAlpha(white.pixel(4, 50)));
}

void TestWidgets::scrollAreaKeepsFullViewport()
{
    auto* content = new QWidget;
    content->setMinimumSize(1000, 1000);
    content->setWindowTitle("Content");
    MScrollArea area(content);
    QCOMPARE(area.windowTitle(), QStringLiteral("Content"));
    // The area follows later title changes of its content as well, not just the title found at
    // construction.
    content->setWindowTitle("Renamed");
    QCOMPARE(area.windowTitle(), QStringLiteral("Renamed"));
    QCOMPARE(area.frameWidth(), 0);
    QVERIFY(dynamic_cast<MScrollBar*>(area.verticalScrollBar()));
    area.resize(200, 150);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(area.verticalScrollBar()->isVisible());
    // The vertical bar is visible and the viewport still has the full 200 x 150, so the bars lie
    // over the content and take no room from it.
    QCOMPARE(area.viewport()->size(), QSize(200, 150));
    QCOMPARE(area.sizeHint(), content->sizeHint());

    MScrollArea empty(nullptr);
    // Without content the area has nothing to measure and answers with an invalid size, which
    // layouts treat as no hint.
    QCOMPARE(empty.minimumSizeHint(), QSize(-1, -1));
}

void TestWidgets::comboBox()
{
    MComboBox combo;
    combo.addItems({"one", "two"});
    // The popup list has its own pair of scroll bars, and the cast gives null if a plain one is in
    // place.
    QVERIFY(dynamic_cast<MScrollBar*>(combo.view()->verticalScrollBar()));
    QVERIFY(dynamic_cast<MScrollBar*>(combo.view()->horizontalScrollBar()));
    auto* delegate = dynamic_cast<MComboBoxDelegate*>(combo.itemDelegate());
    QVERIFY(delegate);
    QStyleOptionViewItem option;
    // Fills the option the way the view does before painting a row, so the highlight colour can be
    // checked without opening the popup.
    delegate->initItemOption(option, combo.model()->index(0, 0));
    QCOMPARE(option.palette.color(QPalette::Highlight), MPalette::defaultPalette()->accent());
}

// The moc output is included after this because a Q_OBJECT class defined in a source file needs
// its generated code in the same translation unit.
KORVEL_GUI_TEST_CLASS(TestWidgets)
#include "tst_widgets.moc"
