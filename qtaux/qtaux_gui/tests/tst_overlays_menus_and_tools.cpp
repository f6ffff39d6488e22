/*
 * Exercises overlays, menus and dockable tools, and the saving and restoring of window geometry,
 * by driving real widgets and checking sizes, signals, pixels and stored settings. The first slot
 * redirects QSettings into a temporary directory and has to run before the preference tests write
 * anything. Those tests share that store and stay apart by using different names for their
 * windows. A tool sits in a frame inside an overlay while docked and in a window of its own
 * otherwise, so the tool tests walk up the parent chain to reach those parts. Closing is deferred,
 * hence the QPointer guards and the flushes before a check that something is gone.
 */
#include <test_support/TestMain.h>

#include <qtaux_gui/buttons/MButton.h>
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
#include <qtaux_gui/tools/ToolWidget.h>
#include <qtaux_gui/tools/ToolWidgetFrame.h>
#include <qtaux_gui/tools/ToolWidgetTitleBar.h>
#include <qtaux_gui/tools/ToolWindow.h>
#include <qtaux_gui/widgets/MAction.h>
#include <qtaux_gui/widgets/MLabel.h>
#include <qtaux_gui/window_prefs/UiPrefsSettings.h>
#include <qtaux_gui/window_prefs/WidgetUiPrefsKeeper.h>
#include <qtaux_gui/window_prefs/WindowShowHideRepeater.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace
{
// A widget of fixed hints, to pin the overlay's layout arithmetic.
class Sized : public QWidget
{
public:
    // The minimum given here reaches the overlay as a hint alone. A value such as 280 therefore
    // makes a window count as too narrow without Qt itself refusing smaller geometries.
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
    // The override also stops the event here, since the base class is not called; counting is its
    // whole effect.
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void keyReleaseEvent(QKeyEvent*) override { ++keys; }
};

// A widget whose device pixel ratio can change, as on a move to another screen.
class RatioWidget : public QWidget
{
public:
    double ratio = 1.0;

protected:
    // Other metrics go to the base class, so the widget keeps its true size and the pixel ratio is
    // the one thing that differs. No event is sent when ratio changes; a new value is noticed at
    // the next query.
    int metric(PaintDeviceMetric m) const override
    {
        if (m == PdmDevicePixelRatio)
            return int(ratio);
        if (m == PdmDevicePixelRatioScaled)
            return int(ratio * devicePixelRatioFScale());
        return QWidget::metric(m);
    }
};

// The order matters: pending deletions run first, then the remaining events. If those events ask
// for more deletions, a further call is needed, as for a tool window that closes in stages.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The image has one pixel per logical pixel, so widget coordinates can be used directly as image
// coordinates.
QImage renderOnWhite(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Each of red, green and blue may differ by up to the tolerance; one channel beyond it is enough
// to fail.
bool nearInRgb(QColor a, QColor b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
        std::abs(a.blue() - b.blue()) <= tolerance;
}
}

class TestOverlaysMenusAndTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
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
    void menuPopsUpAndOpensSubMenuInPlace();
    void equalIdentityRaisesTheFirst();
    void undockKeepsContentAndGoesHigher();
    void escapeClosesToolWindowAndClosableDockedTool();
    void firstShowCentredAtDefaultSize();
    void vanishedScreenCentresOnPrimary();
    void maximizedWindowKeepsNormalGeometry();
    void burstOfMovesWritesOnceOwnerOnly();
    void hidingMasterHidesToolWindows();

private:
    // The directory is removed with this member, so it outlasts all the test slots and leaves no
    // settings behind.
    QTemporaryDir m_settingsDir;
};

// Qt Test calls this slot once, before the others. The organization and application names form
// part of the path that a default-constructed QSettings uses.
void TestOverlaysMenusAndTools::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    QCoreApplication::setOrganizationName("KorvelTests");
    QCoreApplication::setApplicationName("tst_overlays_menus_and_tools");
    // setPath() does not affect QSettings objects that already exist, so it has to come before the
    // first one is made. Both formats are redirected, whichever one the code under test opens.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestOverlaysMenusAndTools::narrowWindowMaximizesAndWideningReverts()
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    auto* overlay = new OverlayWidget(&window);
    QSignalSpy spy(overlay, &OverlayWidget::hostedWidgetCurrentlyMaximizedChanged);
    auto* hosted = new Sized(QSize(200, 100), QSize(280, 50));
    // The signal is expected from within this call, since the window is already too narrow when
    // the widget arrives: 280 + 2 * 20 = 320 against 300.
    overlay->setHostedWidget(hosted, QPoint(0, 0));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(hosted->geometry(), QRect(0, 0, 300, 200));

    window.resize(600, 400);
    QCOMPARE(overlay->size(), QSize(600, 400));
    // One resize yields one signal, although the change passes from window to overlay to hosted
    // widget.
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QCOMPARE(hosted->geometry(), QRect(200, 150, 200, 100));
    // The second pass 10 ms later finds nothing changed and stays quiet.
    QTest::qWait(30);
    QCOMPARE(spy.count(), 2);
}

void TestOverlaysMenusAndTools::placesInsideMarginOrCentres_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("near the bottom right") << QPoint(390, 290) << QRect(280, 230, 100, 50);
    // A position that leaves the margin free on all sides is used unchanged: 100 + 100 = 200 stays
    // below the limit of 380, and 60 + 50 = 110 below 280.
    QTest::newRow("inside") << QPoint(100, 60) << QRect(100, 60, 100, 50);
    // Each axis is clamped by itself: x rises from 3 to 20 while y stays at 100.
    QTest::newRow("left of the margin") << QPoint(3, 100) << QRect(20, 100, 100, 50);
    QTest::newRow("top-left corner centres") << QPoint(0, 0) << QRect(150, 125, 100, 50);
}

void TestOverlaysMenusAndTools::placesInsideMarginOrCentres()
{
    QFETCH(QPoint, position);
    QFETCH(QRect, expected);
    QWidget window;
    window.resize(400, 300);
    auto* overlay = new OverlayWidget(&window);
    // The expected rectangles are worked out with this margin, so a different default fails here
    // first.
    QCOMPARE(overlay->margin(), 20);
    auto* hosted = new Sized(QSize(100, 50), QSize(10, 10));
    overlay->setHostedWidget(hosted, position);
    QCOMPARE(hosted->geometry(), expected);
}

void TestOverlaysMenusAndTools::escapeClosesOnRealReleaseOnly()
{
    QWidget window;
    window.resize(300, 200);
    QPointer<OverlayWidget> overlay = new OverlayWidget(&window);
    // The window is never shown; events are sent straight to the overlay, so neither focus nor an
    // active window is needed.
    QTest::keyPress(overlay, Qt::Key_Escape);
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(overlay, &repeated);
    flushDeletes();
    QVERIFY(overlay);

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
    // Closing waits for the release. If the press closed the overlay, the release would go to
    // whatever lies below it.
    QTest::keyPress(overlay, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(overlay);
    QTest::keyRelease(overlay, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(!overlay);
}

void TestOverlaysMenusAndTools::keysNeverReachTheWindowBelow()
{
    KeyWindow window;
    auto* edit = new QLineEdit(&window);
    window.resize(300, 200);
    window.show();
    edit->setFocus();
    // Focus is checked through the window rather than the application, because a window remembers
    // its focus widget even while it is not active.
    QCOMPARE(window.focusWidget(), edit);
    auto* overlay = new OverlayWidget(&window);
    auto* hosted = new Sized(QSize(100, 50), QSize(10, 10));
    overlay->setHostedWidget(hosted, QPoint(0, 0));
    QApplication::processEvents();
    // Keys go to the window's focus widget, which the overlay took for itself or what it hosts.
    QWidget* focus = window.focusWidget();
    QVERIFY(focus == overlay || focus == hosted);
    // Escape comes last because it closes the overlay by default. The deletion is deferred and no
    // flush runs inside the loop, so focus still points to a live widget for its release.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
        QTest::keyPress(focus, key);
        QTest::keyRelease(focus, key);
    }
    QCOMPARE(edit->text(), QString());
    QCOMPARE(window.keys, 0);
}

void TestOverlaysMenusAndTools::clickOutsideClosesPopupOnly()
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
    // The geometry is read after the events have run, when the centred box has its final place;
    // the click below relies on it.
    const QRect hosted = overlay->hostedWidget()->geometry();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, hosted.center());
    flushDeletes();
    QVERIFY(box);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
    flushDeletes();
    QVERIFY(!box);
    // With the overlay gone from the window's children, the overlay found by the next part can
    // only be the new one.
    QVERIFY(!window.findChild<OverlayWidget*>());

    // A bare overlay (a docked tool's) keeps open on a click on the dimmed area.
    QPointer<OverlayWidget> plain = new OverlayWidget(&window);
    plain->setHostedWidget(new Sized(QSize(100, 60), QSize(50, 30)), QPoint(0, 0));
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(5, 5));
    flushDeletes();
    QVERIFY(plain);
}

void TestOverlaysMenusAndTools::effectRebuildsOnRatioChangeAndRoundsCorners()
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
    QCOMPARE(effect->image().size(), QSize(100, 60));
    const qint64 firstMask = effect->maskPixmap().cacheKey();
    QCOMPARE(effect->maskPixmap().width(), 2 * 10 + 64);

    // Nothing tells the effect about the new ratio, so it must compare the ratio while drawing and
    // rebuild both its image and its mask.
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
    // (20 + 64) * 2 = 168 device pixels, twice the 84 checked above.
    QCOMPARE(effect->maskPixmap().width(), 2 * (2 * 10 + 64));

    // A section: the corner stays the background, the middle is the section's colour.
    QWidget parent;
    parent.resize(120, 80);
    auto* section = new PopupBoxSection(&parent);
    section->setGeometry(10, 10, 100, 60);
    const QImage s = renderOnWhite(&parent);
    QCOMPARE(s.pixelColor(10, 10), QColor(Qt::white));
    // The point (60, 40) is the middle of the section: 10 + 100 / 2 across and 10 + 60 / 2 down,
    // far from the border and the rounded corners.
    QVERIFY(nearInRgb(s.pixelColor(60, 40), MPalette::of(section)->background(0)));
    // The hairline border on a light palette: black at alpha 128 along the edge.
    QVERIFY(qGray(s.pixel(60, 10)) < qGray(s.pixel(60, 40)) - 40);
}

void TestOverlaysMenusAndTools::separatorRowIsFilled()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    l->setContentsMargins(0, 0, 0, 0);
    auto* section = new mmenu_impl::MMenuSection(&window);
    l->addWidget(section);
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
    QApplication::processEvents();
    // A separator is just 4 pixels high because its icon and label are hidden and take no part in
    // the layout.
    QCOMPARE(rs->height(), 4);
    QVERIFY(rs->icon()->isHidden());
    QVERIFY(rs->label()->isHidden());
    QCOMPARE(section->minimumWidth(), 140);
    QCOMPARE(section->separatorColor(), QColor::fromRgba(0x18000000));

    const QImage image = renderOnWhite(section);
    const QColor background = MPalette::of(section)->background(0);
    const QColor expected = ColorUtil::composite({background, section->separatorColor()});
    // The middle column stays clear of the section's left and right edges, where a border or
    // rounding could alter the colour.
    const int x = section->width() / 2;
    for (int y = rs->y(); y < rs->y() + 4; ++y)
        QVERIFY2(nearInRgb(image.pixelColor(x, y), expected),
                 qPrintable(QString("%1: %2 %3 %4").arg(y).arg(image.pixelColor(x, y).name(QColor::HexArgb), expected.name(), QString::number(rs->geometry().y()))));
    // Between rows: a one-pixel line at the top of the next row, plain background below it.
    QVERIFY(nearInRgb(image.pixelColor(x, r2->y()), expected));
    // Two pixels down lies past the one-pixel line but still within the row's top margin of 10, so
    // no text can be hit.
    QVERIFY(nearInRgb(image.pixelColor(x, r2->y() + 2), background));
}

void TestOverlaysMenusAndTools::centredRowDropsEmptyIconSlot()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    QAction action("Plain");
    auto* left = new ActionWidget(&action, &window);
    auto* centred = new ActionWidget(&action, &window);
    // Centring is set after the row has been built, so the row has to reconsider its icon slot
    // when the alignment changes.
    centred->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    l->addWidget(left);
    l->addWidget(centred);
    window.show();
    QApplication::processEvents();
    QVERIFY(!left->icon()->isHidden());
    QCOMPARE(left->icon()->size(), QSize(16, 16));
    // With the icon at x = 10 from the left margin, the label starts at 34 or further right.
    QVERIFY(left->label()->x() >= left->icon()->x() + 16 + 8);
    QVERIFY(centred->icon()->isHidden());
    QCOMPARE(left->layout()->contentsMargins(), QMargins(10, 10, 16, 10));
    QCOMPARE(left->layout()->spacing(), 8);
}

void TestOverlaysMenusAndTools::cancelledActionDoesNotTrigger()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    MAction action("Go", nullptr);
    auto* row = new ActionWidget(&action, &window);
    l->addWidget(row);
    window.show();
    QSignalSpy triggered(&action, &QAction::triggered);
    QSignalSpy before(row, &ActionWidget::beforeActionTrigger);
    // The lambda holds a reference to this flag, so changing it between the clicks switches the
    // veto off without a new connection.
    bool cancel = true;
    connect(&action, &MAction::clicked, this, [&](bool* c) { *c = cancel; });
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(before.count(), 0);
    cancel = false;
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // The count is still one after the second click, so the cancelled first click left nothing
    // queued.
    QCOMPARE(before.count(), 1);
    QCOMPARE(triggered.count(), 1);
}

void TestOverlaysMenusAndTools::disabledRowIgnoresClicks()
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
    // Qt filters out mouse input for a disabled widget, so this click says nothing about the
    // handler; the direct call after it does.
    QTest::mouseClick(off, Qt::LeftButton, {}, off->rect().center());
    off->onClicked();
    QCOMPARE(triggered.count(), 0);

    // The disabled label is drawn faded: its darkest ink is far lighter.
    auto darkest = [](QWidget* w) {
        const QImage image = renderOnWhite(w);
        int v = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                v = std::min(v, qGray(image.pixel(x, y)));
        return v;
    };
    QVERIFY(darkest(on->label()) < 80);
    // Both labels hold the same text, so the gap of 80 grey levels comes from the fading and not
    // from different glyphs.
    QVERIFY(darkest(off->label()) > darkest(on->label()) + 80);
}

void TestOverlaysMenusAndTools::checkableRowDrawsRadioFigure()
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    QAction action("Check");
    action.setCheckable(true);
    action.setChecked(true);
    auto* row = new ActionWidget(&action, &window);
    l->addWidget(row);
    window.show();
    mcheck_box_impl::FigureState s;
    s.size = QSize(16, 16);
    // The ratio is taken from the icon after the show, since it depends on the screen the window
    // is on.
    s.devicePixelRatio = row->icon()->devicePixelRatioF();
    s.palette = MPalette::of(row->icon());
    s.isChecked = true;
    QCOMPARE(row->icon()->image(), mcheck_box_impl::drawRadioButton(s));
    action.setChecked(false);
    s.isChecked = false;
    QCOMPARE(row->icon()->image(), mcheck_box_impl::drawRadioButton(s));
}

void TestOverlaysMenusAndTools::contextMenuOpensOnceAtLastPosition()
{
    auto* menu = new ContextMenuBase(nullptr);
    QPointer<ContextMenuBase> guard = menu;
    menu->addAction("One");
    QSignalSpy shown(menu, &QMenu::aboutToShow);
    menu->popup(QPoint(10, 10));
    menu->popup(QPoint(40, 30));
    // The menu must stay hidden until control is back in the event loop, even after two requests.
    QVERIFY(!menu->isVisible());
    QCOMPARE(shown.count(), 0);
    QTRY_VERIFY(menu->isVisible());
    QApplication::processEvents();
    QCOMPARE(shown.count(), 1);
    // The second request replaces the first, so the stored position is the later one.
    QCOMPARE(menu->popupPosition(), QPoint(40, 30));
    menu->close();
    flushDeletes();
    QVERIFY(!guard);
}

void TestOverlaysMenusAndTools::menuPopsUpAndOpensSubMenuInPlace()
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    QAction open("Open");
    QPointer<MMenu> menu = new MMenu(&window);
    menu->addTitle("Title");
    menu->addWidget(new ActionWidget(&open, nullptr));
    QPointer<MMenu> sub = new MMenu(menu);
    // The same action may back rows in two menus; a row refers to its action and does not own it.
    sub->addWidget(new ActionWidget(&open, nullptr));
    menu->addWidget(new ActionWidget(sub->menuAction(), nullptr));
    QCOMPARE(menu->layout()->spacing(), 6);
    // Both action rows end up in a single section. The search is limited to direct children
    // because sub is itself a child of menu and its sections would be counted too.
    QCOMPARE(menu->findChildren<mmenu_impl::MMenuSection*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    menu->setCentered(true);
    menu->popup();
    QApplication::processEvents();
    auto overlays = window.findChildren<OverlayWidget*>();
    QCOMPARE(overlays.size(), 1);
    const QRect hosted = overlays.first()->hostedWidget()->geometry();
    // The middle of the 600 x 400 window is (300, 200). One pixel of slack covers the rounding of
    // QRect::center() for even sizes.
    QVERIFY(std::abs(hosted.center().x() - 300) <= 1 && std::abs(hosted.center().y() - 200) <= 1);
    // 140 is the minimum width of a section, which the menu around it cannot fall below.
    QVERIFY(hosted.width() >= 140);

    // sub starts as a child of menu, yet it has to survive the deletion of menu, so it must be
    // moved to another parent before menu goes.
    sub->menuAction()->trigger();
    flushDeletes();
    QVERIFY(!menu);
    QVERIFY(sub);
    overlays = window.findChildren<OverlayWidget*>();
    // The submenu takes the place of the menu rather than stacking on top: there is still a single
    // overlay, and sub is now inside it.
    QCOMPARE(overlays.size(), 1);
    QVERIFY(overlays.first()->isAncestorOf(sub));
}

void TestOverlaysMenusAndTools::equalIdentityRaisesTheFirst()
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    const ToolWidgetId id{"settings", QString(), QString()};
    QPointer<ToolWidget> first = new ToolWidget(new Sized(QSize(200, 100), QSize(50, 50)), &window, id);
    first->showTool();
    QCOMPARE(window.findChildren<OverlayWidget*>().size(), 1);
    // This tool has the same identity as the one already shown. Showing it must bring up the first
    // and discard the second together with its content holder.
    QPointer<ToolWidget> second = new ToolWidget(new Sized(QSize(200, 100), QSize(50, 50)), &window, id);
    second->showTool();
    flushDeletes();
    QVERIFY(first);
    QVERIFY(!second);
    QCOMPARE(window.findChildren<OverlayWidget*>().size(), 1);

    // Empty identities never match.
    auto* a = new ToolWidget(new Sized(QSize(200, 100), QSize(50, 50)), &window, ToolWidgetId());
    a->showTool();
    auto* b = new ToolWidget(new Sized(QSize(200, 100), QSize(50, 50)), &window, ToolWidgetId());
    b->showTool();
    flushDeletes();
    // One overlay is left from the shared identity, and the two tools without an identity add one
    // each.
    QCOMPARE(window.findChildren<OverlayWidget*>().size(), 3);
    // The undock button needs an identity.
    QVERIFY(!a->parentWidget()->findChild<ToolWidgetTitleBar*>()->undockButton()->isVisibleTo(a->parentWidget()));
    // isVisibleTo() asks whether the button would be seen if the frame were shown, so the answer
    // does not depend on the state of the windows around it.
    QVERIFY(first->parentWidget()->findChild<ToolWidgetTitleBar*>()->undockButton()->isVisibleTo(first->parentWidget()));

    // A click on the dimmed area around a docked tool keeps it.
    auto* overlay = qobject_cast<OverlayWidget*>(first->parentWidget()->parentWidget());
    QVERIFY(overlay);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(3, 3));
    flushDeletes();
    QVERIFY(first);
}

void TestOverlaysMenusAndTools::undockKeepsContentAndGoesHigher()
{
    QWidget window;
    window.resize(600, 400);
    window.move(100, 100);
    window.show();
    // Global coordinates are compared below, so the window must be on screen before they are
    // taken.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* content = new Sized(QSize(200, 100), QSize(50, 50));
    content->setWindowTitle("Tool");
    QPointer<ToolWidget> tool = new ToolWidget(content, &window, ToolWidgetId{"undock", QString(), QString()});
    tool->showTool();
    QApplication::processEvents();
    auto* frame = qobject_cast<ToolWidgetFrame*>(tool->parentWidget());
    QVERIFY(frame);
    QPointer<OverlayWidget> overlay = qobject_cast<OverlayWidget*>(frame->parentWidget());
    QCOMPARE(frame->titleBar()->titleLabel()->text(), QString("Tool"));
    // The position is read before undocking, because the frame and overlay that define it are gone
    // afterwards.
    const QPoint docked = tool->mapToGlobal(QPoint(0, 0));
    frame->onUndockRequested();
    flushDeletes();
    QVERIFY(tool);
    // Undocking moves the same content widget along instead of making a new one, so whatever state
    // it holds is kept.
    QCOMPARE(tool->widget(), content);
    auto* toolWindow = qobject_cast<ToolWindow*>(tool->window());
    QVERIFY(toolWindow);
    // The window opens 32 pixels higher than the docked tool and at the same x: a tool at global
    // (300, 250) gives a window at (300, 218).
    QCOMPARE(toolWindow->geometry().topLeft(), docked - QPoint(0, 32));
    QCOMPARE(toolWindow->windowTitle(), QString("Tool"));
    QVERIFY(!overlay);
    // The undocked tool now lives in a separate top-level window, which the test removes itself
    // while the window it came from still exists.
    delete toolWindow;
}

void TestOverlaysMenusAndTools::escapeClosesToolWindowAndClosableDockedTool()
{
    QPointer<QWidget> content = new Sized(QSize(200, 100), QSize(50, 50));
    QPointer<ToolWidget> tool = new ToolWidget(content, nullptr, ToolWidgetId());
    // Without a parent window there is nothing to dock into, so the tool opens in a ToolWindow
    // straight away.
    tool->showTool();
    QPointer<QWidget> toolWindow = tool->window();
    QVERIFY(qobject_cast<ToolWindow*>(toolWindow.data()));
    // Placed inside the available area of its screen.
    QVERIFY(toolWindow->screen()->availableGeometry().contains(toolWindow->frameGeometry()));
    QTest::keyClick(toolWindow, Qt::Key_Escape);
    for (int i = 0; i < 3; ++i)
        flushDeletes();
    // Closing frees the whole chain: the window, the tool in it and the content the caller passed
    // in.
    QVERIFY(!content);
    QVERIFY(!tool);
    QVERIFY(!toolWindow);

    QWidget window;
    window.resize(600, 400);
    window.show();
    QPointer<QWidget> dockedContent = new Sized(QSize(200, 100), QSize(50, 50));
    QPointer<ToolWidget> docked = new ToolWidget(dockedContent, &window, ToolWidgetId());
    docked->showTool();
    QPointer<OverlayWidget> overlay = window.findChild<OverlayWidget*>();
    QVERIFY(overlay);
    // For a docked tool the keys go to the overlay, whose closing on Escape has to take the tool
    // and its content with it.
    QTest::keyPress(overlay, Qt::Key_Escape);
    QTest::keyRelease(overlay, Qt::Key_Escape);
    flushDeletes();
    QVERIFY(!overlay);
    QVERIFY(!docked);
    QVERIFY(!dockedContent);
}

void TestOverlaysMenusAndTools::firstShowCentredAtDefaultSize()
{
    QWidget window;
    // The keeper is created before the show because it applies the geometry at that moment. Making
    // the window its parent ties their lifetimes together.
    new WidgetUiPrefsKeeper(QString(), "first", QSize(500, 400), QSize(), &window);
    window.show();
    QCOMPARE(window.size(), QSize(500, 400));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // An available area of 1920 x 1080 at the origin would give (1920 - 500) / 2 = 710 and (1080 -
    // 400) / 2 = 340.
    QCOMPARE(window.geometry().topLeft(), QPoint(area.left() + (area.width() - 500) / 2, area.top() + (area.height() - 400) / 2));

    // Without sizes the keeper keeps to at least 160 x 160; the geometry rule itself to 320 x 200.
    QWidget bare;
    new WidgetUiPrefsKeeper(QString(), "bare", &bare);
    bare.show();
    QVERIFY(bare.width() >= 160 && bare.height() >= 160);
    QWidget direct;
    direct.show();
    // Nothing is stored under this name and both sizes are invalid, so neither a saved geometry
    // nor a given default can decide the result.
    UiPrefsSettings(QString(), "direct").restoreGeometry(QSize(), QSize(), &direct);
    QCOMPARE(direct.size(), QSize(320, 200));
}

void TestOverlaysMenusAndTools::vanishedScreenCentresOnPrimary()
{
    // The rectangle is stored before any keeper exists, as if an earlier run had left the window
    // on a screen that is far away.
    UiPrefsSettings(QString(), "gone").setValue("geometry", QRect(100000, 100000, 400, 300));
    QWidget window;
    new WidgetUiPrefsKeeper(QString(), "gone", &window);
    window.show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The stored size of 400 x 300 is kept; the position alone is replaced.
    QCOMPARE(window.geometry(), QRect(area.left() + (area.width() - 400) / 2, area.top() + (area.height() - 300) / 2, 400, 300));

    // The expected message must be announced before the call that logs it, and the test fails if
    // it never appears.
    QTest::ignoreMessage(QtCriticalMsg, "Window expected");
    // The child is declared after its parent, so it is destroyed first and has left the parent's
    // child list before the parent deletes what remains there.
    QWidget child(&window);
    UiPrefsSettings(QString(), "gone").saveGeometry(&child);
}

void TestOverlaysMenusAndTools::maximizedWindowKeepsNormalGeometry()
{
    const QRect normal(120, 110, 450, 350);
    {
        QWidget window;
        new WidgetUiPrefsKeeper("p1", "max", &window);
        window.show();
        window.setGeometry(normal);
        // Hiding has to write at once: the stored value is read on the next line with no events in
        // between.
        window.hide();
        QCOMPARE(UiPrefsSettings("p1", "max").value("geometry").toRect(), normal);
        window.showMaximized();
        // The window system may apply the maximized state later, so the test waits for it; hiding
        // too early could store the old state.
        QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
        window.hide();
    }
    // The geometry is still the one from before maximizing. Storing the maximized rectangle would
    // leave nothing to return to when the window is restored.
    QCOMPARE(UiPrefsSettings("p1", "max").value("geometry").toRect(), normal);
    QCOMPARE(UiPrefsSettings("p1", "max").value("windowState").toInt(), int(Qt::WindowMaximized));
    QSettings settings;
    // Reading through plain QSettings pins the key layout. A changed path would make settings
    // saved by users unreachable.
    QCOMPARE(settings.value("profile/p1/UiPrefs/max/geometry").toRect(), normal);

    // A second window with the same profile and name picks up what the first one stored, after
    // that one has been destroyed.
    QWidget again;
    new WidgetUiPrefsKeeper("p1", "max", &again);
    again.show();
    QVERIFY(again.windowState() & Qt::WindowMaximized);
}

void TestOverlaysMenusAndTools::burstOfMovesWritesOnceOwnerOnly()
{
    QWidget window;
    auto* keeper = new WidgetUiPrefsKeeper(QString(), "burst", QSize(400, 300), QSize(), &window);
    window.show();
    QSignalSpy saves(keeper, &WidgetUiPrefsKeeper::uiPrefsEvent);
    // The placement at the first show ends in a write of its own.
    QTRY_COMPARE_WITH_TIMEOUT(saves.count(), 1, 3000);
    saves.clear();
    for (int i = 1; i <= 5; ++i) {
        window.move(50 + 10 * i, 60 + 5 * i);
        QApplication::processEvents();
    }
    // Still no write right after the moves: saving is delayed, so the burst can be folded into
    // one.
    QCOMPARE(saves.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(saves.count(), 1, 3000);
    // The extra wait gives a surplus write time to show up, as would happen if each move had its
    // own timer.
    QTest::qWait(600);
    QCOMPARE(saves.count(), 1);
    QCOMPARE(saves.at(0).at(0).value<UiPrefsEvent>().type, 1);
    QCOMPARE(QSettings().value("common/UiPrefs/burst/geometry").toRect(), window.geometry());
    // The last step has i = 5, so x = 50 + 50 = 100 and y = 60 + 25 = 85; what was written is the
    // end of the burst.
    QCOMPARE(window.pos(), QPoint(100, 85));
    const QString file = QSettings().fileName();
    // Confirms that the redirection in the setup slot took effect and the real user settings were
    // not touched.
    QVERIFY(file.startsWith(m_settingsDir.path()));
    // Qt reports the rights of the current user next to those of the owner, so the user bits are
    // masked out. What is left must be read and write for the owner, with nothing for group or
    // others.
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

void TestOverlaysMenusAndTools::hidingMasterHidesToolWindows()
{
    // The master is declared first and so destroyed last; the repeater sees its slave windows go
    // before it loses the master.
    QWidget master;
    QWidget a;
    QWidget b;
    for (QWidget* w : {&master, &a, &b}) {
        w->resize(200, 150);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    auto* repeater = WindowShowHideRepeater::of(&master);
    // Asking twice for the same window gives the same object, so separate callers add to one
    // shared list.
    QCOMPARE(WindowShowHideRepeater::of(&master), repeater);
    repeater->addSlaveWindow(&a);
    repeater->addSlaveWindow(&b);
    QTest::ignoreMessage(QtCriticalMsg, "This slaveWindow already added");
    // A repeated window is reported and not added again; the list checked below holds a once.
    repeater->addSlaveWindow(&a);
    for (QWidget* w : {&a, &b, &a}) {
        w->activateWindow();
        // Activation is asynchronous, and the next window may be activated only after this one has
        // really become active, or the recorded order would be uncertain.
        QTRY_COMPARE(QApplication::activeWindow(), w);
    }
    // The master stays in front and each activated window moves to the end: a gives b, a; then b
    // gives a, b; then a gives b, a.
    QCOMPARE(repeater->windows(), (QList<QWidget*>{&master, &b, &a}));
    // The slave windows are checked without running events, so they must be hidden within this
    // call.
    master.hide();
    QVERIFY(a.isHidden());
    QVERIFY(b.isHidden());
    master.show();
    QTRY_VERIFY(a.isVisible() && b.isVisible());
    // The last active window gets its activation back, which is what the kept order is needed for.
    QTRY_COMPARE(QApplication::activeWindow(), &a);
}

// The class carries Q_OBJECT and is defined in this source file, so the .moc include below is
// needed for its meta-object code.
KORVEL_GUI_TEST_CLASS(TestOverlaysMenusAndTools)
#include "tst_overlays_menus_and_tools.moc"
