/*
 * Checks overlays, popup boxes, menu rows and context menus by building small real windows,
 * sending synthetic events and comparing geometry, signal counts and rendered pixels with fixed
 * numbers. The test slots make their own windows and widgets, so no state passes from one slot to
 * the next. Closing ends in a deferred deletion, so the closing tests hold the object in a
 * QPointer and drain the deferred deletes before looking at it. Layout figures come from a widget
 * with fixed hints; pixel checks render onto white and then compare colours with a small
 * tolerance.
 */
#include <qtaux_gui/check_box/impl/FigureState.h>
#include <qtaux_gui/menu/ActionWidget.h>
#include <qtaux_gui/menu/ContextMenuBase.h>
#include <qtaux_gui/menu/MMenu.h>
#include <qtaux_gui/menu/impl/ActionWidgetParts.h>
#include <qtaux_gui/menu/impl/MMenuSection.h>
#include <qtaux_gui/overlay/OverlayWidget.h>
#include <qtaux_gui/overlay/PopupBox.h>
#include <qtaux_gui/overlay/PopupBoxSection.h>
#include <qtaux_gui/overlay/RoundedBoxGraphicsEffect.h>
#include <qtaux_gui/palette/ColorUtil.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/widgets/MAction.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace
{
// A widget of fixed hints, to pin the overlay's layout arithmetic.
class Sized : public QWidget
{
public:
    // Both sizes are merely returned as hints. No real minimum size is set, so setGeometry() can
    // still give the widget any size, and a test sees the overlay's own arithmetic rather than a
    // clamp by Qt.
    Sized(QSize hint, QSize minimum) : m_hint(hint), m_minimum(minimum) {}
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_minimum; }

private:
    QSize m_hint;
    QSize m_minimum;
};

// A window that records the keys it gets.
class KeyWindow : public QWidget
{
public:
    int keys = 0;

protected:
    // Qt hands a key event that a child leaves unaccepted to its parent, so a count above zero
    // means that something above this window let a key through.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void keyReleaseEvent(QKeyEvent*) override { ++keys; }
};

// A widget whose device pixel ratio can change, as on a move to another screen.
class RatioWidget : public QWidget
{
public:
    double ratio = 1.0;

protected:
    // Qt asks for the pixel ratio through metric() in two forms, a whole number and a fixed-point
    // value. Both have to follow ratio, or code reading one form would still see the old screen.
    // The whole form truncates: 1.5 would give 1, while the 1.0 and 2.0 used here are exact.
    int metric(PaintDeviceMetric m) const override
    {
        if (m == PdmDevicePixelRatio)
            return int(ratio);
        if (m == PdmDevicePixelRatioScaled)
            return int(ratio * devicePixelRatioFScale());
        return QWidget::metric(m);
    }
};

// processEvents() alone does not carry out deleteLater() calls, so the deferred deletes are sent
// explicitly first. A deletion requested while the second line runs stays pending until the next
// call.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// DrawChildren is passed without DrawWindowBackground, so the widget's own window background is
// not filled in and the white shows wherever nothing is painted.
QImage renderWidget(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares channel by channel and ignores alpha. With the default tolerance 231 matches 233 but
// not 234, which absorbs rounding from alpha blending.
bool near(QColor a, QColor b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance;
}
}

// Qt Test runs the private slots in the order they are declared and feeds a slot from the one of
// the same name ending in _data.
class TestOverlaysAndMenus : public QObject
{
    Q_OBJECT
private slots:
    void narrowWindowMaximizesAndWideningReverts();
    void placesInsideMarginOrCentres_data();
    void placesInsideMarginOrCentres();
    void escapeClosesOnRealReleaseOnly();
    void keysNeverReachTheWindowBelow();
    void clickOutsideClosesPopupOnly();
    void effectRebuildsOnRatioChangeAndRoundsCorners();
    void separatorRowIsFilled();
    void centredRowDropsEmptyIconSlot();
    void cancelledActionDoesNotTrigger();
    void disabledRowIgnoresClicks();
    void checkableRowDrawsRadioFigure();
    void contextMenuOpensOnceAtLastPosition();
};

void TestOverlaysAndMenus::narrowWindowMaximizesAndWideningReverts()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    auto* overlay = new OverlayWidget(&window);
    QSignalSpy spy(overlay, &OverlayWidget::hostedWidgetCurrentlyMaximizedChanged);
    // The minimum width of 280 plus the margin of 20 on both sides needs 320 pixels, more than the
    // window's 300, so the hosted widget has to fill the whole overlay.
    auto* hosted = new Sized(QSize(200, 100), QSize(280, 50));
    overlay->setHostedWidget(hosted, QPoint(0, 0));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(hosted->geometry(), QRect(0, 0, 300, 200));

    // No event loop runs between this resize and the checks, so the overlay must follow the window
    // synchronously. 600 pixels now hold the needed 320, and the widget returns to its hint,
    // centred: (600 - 200) / 2 = 200 and (400 - 100) / 2 = 150.
    window.resize(600, 400);
    QCOMPARE(overlay->size(), QSize(600, 400));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(hosted->geometry(), QRect(200, 150, 200, 100));
    // The second pass 10 ms later finds nothing changed and stays quiet.
    QTest::qWait(30);
    QCOMPARE(spy.count(), 2);
}

void TestOverlaysAndMenus::placesInsideMarginOrCentres_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QRect>("expected");
    // The far edges are clamped to the margin: 400 - 20 - 100 = 280 across and 300 - 20 - 50 = 230
    // down.
    QTest::newRow("near the bottom right") << QPoint(390, 290) << QRect(280, 230, 100, 50);
    QTest::newRow("inside") << QPoint(100, 60) << QRect(100, 60, 100, 50);
    QTest::newRow("left of the margin") << QPoint(3, 100) << QRect(20, 100, 100, 50);
    // The origin does not get clamped to (20, 20) as the row above might suggest; it asks for
    // centring, (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
    QTest::newRow("top-left corner centres") << QPoint(0, 0) << QRect(150, 125, 100, 50);
}

void TestOverlaysAndMenus::placesInsideMarginOrCentres()
{
    QFETCH(QPoint, position);
    QFETCH(QRect, expected);
    QWidget window;
    window.resize(400, 300);
    auto* overlay = new OverlayWidget(&window);
    QCOMPARE(overlay->margin(), 20);
    auto* hosted = new Sized(QSize(100, 50), QSize(10, 10));
    // The window is never shown here, so the placement has to happen inside this call, without
    // waiting for a show or resize event.
    overlay->setHostedWidget(hosted, position);
    QCOMPARE(hosted->geometry(), expected);
}

void TestOverlaysAndMenus::escapeClosesOnRealReleaseOnly()
{
    QWidget window;
    window.resize(300, 200);
    QPointer<OverlayWidget> overlay = new OverlayWidget(&window);
    QTest::keyPress(overlay, Qt::Key_Escape);
    // The last argument marks the event as auto-repeat. A held key produces such releases, and
    // they must not count as letting go even though a press came before.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(overlay, &repeated);
    flushDeletes();
    QVERIFY(overlay);

    // With closing switched off, a full press and release must also leave no remembered press
    // behind, or the lone release further down would close the overlay.
    overlay->setCloseOnEscape(false);
    QTest::keyPress(overlay, Qt::Key_Escape);
    QTest::keyRelease(overlay, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(overlay);

    overlay->setCloseOnEscape(true);
    // A release without its press (the press went to the window before the overlay) is ignored.
    QTest::keyRelease(overlay, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(overlay);
    QTest::keyPress(overlay, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(overlay);
    QTest::keyRelease(overlay, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(!overlay);
}

void TestOverlaysAndMenus::keysNeverReachTheWindowBelow()
{
    KeyWindow window;
    auto* edit = new QLineEdit(&window);
    window.resize(300, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    // QApplication::focusWidget() returns nothing while no window of the application is active, so
    // activation has to come before the focus checks.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    auto* overlay = new OverlayWidget(&window);
    overlay->setHostedWidget(new Sized(QSize(100, 50), QSize(10, 10)), QPoint(0, 0));
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus != edit);
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
        QTest::keyPress(focus, key);
        QTest::keyRelease(focus, key);
    }
    QCOMPARE(edit->text(), QString());
    QCOMPARE(window.keys, 0);
}

void TestOverlaysAndMenus::clickOutsideClosesPopupOnly()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QPointer<PopupBox> box = new PopupBox(&window);
    auto* l = new QVBoxLayout(box);
    l->addWidget(new Sized(QSize(100, 60), QSize(50, 30)));
    box->setCentered(true);
    box->showInWindow(&window);
    QApplication::processEvents();
    auto* overlay = window.findChild<OverlayWidget*>();
    QVERIFY(overlay);
    const QRect hosted = overlay->hostedWidget()->geometry();
    // The event goes straight to the overlay although the point lies over the hosted widget, so
    // the overlay itself must compare the position with the hosted geometry.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, hosted.center());
    flushDeletes();
    QVERIFY(box);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    // The closing click takes the box and its overlay away together; both are gone after one
    // flush.
    flushDeletes();
    QVERIFY(!box);
    QVERIFY(!window.findChild<OverlayWidget*>());

    // A bare overlay (a docked tool's) keeps open on a click on the dimmed area.
    QPointer<OverlayWidget> plain = new OverlayWidget(&window);
    plain->setHostedWidget(new Sized(QSize(100, 60), QSize(50, 30)), QPoint(0, 0));
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
    flushDeletes();
    QVERIFY(plain);
}

void TestOverlaysAndMenus::effectRebuildsOnRatioChangeAndRoundsCorners()
{
    RatioWidget widget;
    widget.resize(100, 60);
    auto* effect = new RoundedBoxGraphicsEffect(&widget);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        widget.render(&p);
    }
    // At ratio 1 the cached image has one pixel for each logical pixel of the 100 x 60 widget.
    QCOMPARE(effect->image().size(), QSize(100, 60));
    // A pixmap's cache key changes when its contents are replaced, which lets the test tell a
    // rebuilt mask from a reused one.
    const qint64 firstMask = effect->maskPixmap().cacheKey();
    QCOMPARE(effect->maskPixmap().width(), 2 * 10 + 64);

    widget.ratio = 2.0;
    QImage hi(QSize(200, 120), QImage::Format_ARGB32_Premultiplied);
    hi.setDevicePixelRatio(2.0);
    hi.fill(Qt::white);
    {
        QPainter p(&hi);
        widget.render(&p);
    }
    QCOMPARE(effect->image().size(), QSize(200, 120));
    QCOMPARE(effect->image().devicePixelRatio(), 2.0);
    QVERIFY(effect->maskPixmap().cacheKey() != firstMask);
    // The mask scales with the ratio as the image does: 84 pixels become 168.
    QCOMPARE(effect->maskPixmap().width(), 2 * (2 * 10 + 64));

    // A section: the corner stays the background, the middle is the section's colour.
    QWidget parent;
    parent.resize(120, 80);
    auto* section = new PopupBoxSection(&parent);
    section->setGeometry(10, 10, 100, 60);
    const QImage s = renderWidget(&parent);
    // This is the section's own top-left pixel. A square corner would show the section's colour
    // here instead of the white fill.
    QCOMPARE(s.pixelColor(10, 10), QColor(Qt::white));
    QVERIFY(near(s.pixelColor(60, 40), MPalette::of(section)->background(0)));
}

void TestOverlaysAndMenus::separatorRowIsFilled()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    l->setContentsMargins(0, 0, 0, 0);
    auto* section = new mmenu_impl::MMenuSection(&window);
    l->addWidget(section);
    // Locals are destroyed in reverse order, so these actions die before the window and the rows
    // it holds. A row must cope with losing its action first.
    QAction first("First");
    QAction separator;
    separator.setSeparator(true);
    QAction second("Second");
    auto* r1 = new ActionWidget(&first, nullptr);
    auto* rs = new ActionWidget(&separator, nullptr);
    auto* r2 = new ActionWidget(&second, nullptr);
    section->addWidget(r1);
    section->addWidget(rs);
    section->addWidget(r2);
    window.show();
    // Row heights and positions are settled by the layout, so the events have to run before any
    // geometry is read.
    QApplication::processEvents();
    QCOMPARE(rs->height(), 4);
    QVERIFY(rs->icon()->isHidden());
    QVERIFY(rs->label()->isHidden());
    QCOMPARE(section->minimumWidth(), 140);
    QCOMPARE(section->separatorColor(), QColor::fromRgba(0x18000000));

    const QImage image = renderWidget(section);
    const QColor background = MPalette::of(section)->background(0);
    // The separator colour is black with alpha 0x18, or 24 of 255, laid over the section's
    // background. On a white background that would give about 255 - 24 = 231.
    const QColor expected = ColorUtil::composite({background, section->separatorColor()});
    const int x = section->width() / 2;
    for (int y = rs->y(); y < rs->y() + 4; ++y)
        QVERIFY2(near(image.pixelColor(x, y), expected),
                 qPrintable(QString("%1: %2 %3 %4").arg(y).arg(image.pixelColor(x, y).name(QColor::HexArgb), expected.name(), QString::number(rs->geometry().y()))));
    // Between rows: a one-pixel line at the top of the next row, plain background below it.
    QVERIFY(near(image.pixelColor(x, r2->y()), expected));
    QVERIFY(near(image.pixelColor(x, r2->y() + 2), background));
}

void TestOverlaysAndMenus::centredRowDropsEmptyIconSlot()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    QAction action("Plain");
    auto* left = new ActionWidget(&action, &window);
    // Both rows share one action without an icon, so the alignment is all that sets them apart.
    auto* centred = new ActionWidget(&action, &window);
    centred->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->addWidget(left);
    l->addWidget(centred);
    window.show();
    QApplication::processEvents();
    QVERIFY(!left->icon()->isHidden());
    QCOMPARE(left->icon()->size(), QSize(16, 16));
    // The empty icon still takes its 16 pixels plus the spacing of 8, which keeps labels aligned
    // with those of rows that have an icon.
    QVERIFY(left->label()->x() >= left->icon()->x() + 16 + 8);
    QVERIFY(centred->icon()->isHidden());
    QCOMPARE(left->layout()->contentsMargins(), QMargins(10, 10, 16, 10));
    QCOMPARE(left->layout()->spacing(), 8);
}

void TestOverlaysAndMenus::cancelledActionDoesNotTrigger()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    MAction action("Go", nullptr);
    auto* row = new ActionWidget(&action, &window);
    l->addWidget(row);
    window.show();
    QSignalSpy triggered(&action, &QAction::triggered);
    QSignalSpy before(row, &ActionWidget::beforeActionTrigger);
    bool cancel = true;
    // The slot answers through the pointer, which works because the connection is direct: the
    // value is written before the emit returns to the row.
    connect(&action, &MAction::clicked, this, [&](bool* c) { *c = cancel; });
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QCOMPARE(triggered.count(), 0);
    // The veto comes ahead of both signals, so a cancelled click must not even announce a coming
    // trigger.
    QCOMPARE(before.count(), 0);
    cancel = false;
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QCOMPARE(before.count(), 1);
    QCOMPARE(triggered.count(), 1);
}

void TestOverlaysAndMenus::disabledRowIgnoresClicks()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    QAction enabledAction("Label");
    QAction disabledAction("Label");
    disabledAction.setEnabled(false);
    auto* on = new ActionWidget(&enabledAction, &window);
    auto* off = new ActionWidget(&disabledAction, &window);
    l->addWidget(on);
    l->addWidget(off);
    window.show();
    QApplication::processEvents();
    QVERIFY(!off->isEnabled());
    QSignalSpy triggered(&disabledAction, &QAction::triggered);
    QTest::mouseClick(off, Qt::LeftButton, {}, off->rect().center());
    // Qt already drops mouse events for a disabled widget. Calling the handler directly gets past
    // that filter and checks that the action still does not fire.
    off->onClicked();
    QCOMPARE(triggered.count(), 0);

    // The disabled label is drawn faded: its darkest ink is far lighter.
    auto darkest = [](QWidget* w) {
        const QImage image = renderWidget(w);
        int v = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                v = std::min(v, qGray(image.pixel(x, y)));
        return v;
    };
    QVERIFY(darkest(on->label()) < 80);
    QVERIFY(darkest(off->label()) > darkest(on->label()) + 80);
}

void TestOverlaysAndMenus::checkableRowDrawsRadioFigure()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    QAction action("Check");
    action.setCheckable(true);
    action.setChecked(true);
    auto* row = new ActionWidget(&action, &window);
    l->addWidget(row);
    window.show();
    // The reference figure needs the same size, pixel ratio and palette as the row's icon, or the
    // exact image comparison would fail for reasons unrelated to the check state.
    mcheck_box_impl::FigureState s;
    s.size = QSize(16, 16);
    s.devicePixelRatio = row->icon()->devicePixelRatioF();
    s.palette = MPalette::of(row->icon());
    s.isChecked = true;
    QCOMPARE(row->icon()->image(), mcheck_box_impl::drawRadioButton(s));
    // No events run before the next comparison, so the icon must take over the new state as soon
    // as the action changes.
    action.setChecked(false);
    s.isChecked = false;
    QCOMPARE(row->icon()->image(), mcheck_box_impl::drawRadioButton(s));
}

void TestOverlaysAndMenus::contextMenuOpensOnceAtLastPosition()
{
    auto* menu = new ContextMenuBase(nullptr);
    QPointer<ContextMenuBase> guard = menu;
    menu->addAction("One");
    QSignalSpy shown(menu, &QMenu::aboutToShow);
    // popup() does not show the menu at once. Both requests are made before the event loop runs,
    // and they must merge into a single opening at the later point.
    menu->popup(QPoint(10, 10));
    menu->popup(QPoint(40, 30));
    QVERIFY(!menu->isVisible());
    QCOMPARE(shown.count(), 0);
    QTRY_VERIFY(menu->isVisible());
    QApplication::processEvents();
    QCOMPARE(shown.count(), 1);
    QCOMPARE(menu->popupPosition(), QPoint(40, 30));
    // The menu has no parent to delete it, so closing it must also free it.
    menu->close();
    flushDeletes();
    QVERIFY(!guard);
}

// The .moc include has to follow because a class with Q_OBJECT is defined in this source file;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestOverlaysAndMenus)
#include "tst_overlays_and_menus.moc"
