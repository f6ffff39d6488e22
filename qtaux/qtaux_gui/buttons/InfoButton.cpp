/*
 * Shows a text panel over the window when a small icon button is clicked. The click creates the
 * overlay, places it and shows it, in that order. The overlay then filters the events of the
 * button and of the window to keep its place, and holds the mouse until a press ends it. The
 * button keeps a guarded pointer, which turns null once the overlay is gone.
 */
#include <qtaux_gui/buttons/InfoButton.h>

#include <qtaux_gui/buttons/MButtonStyleBase.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/misc/PaintUtil.h>
#include <qtaux_gui/misc/WidgetUtil.h>
#include <qtaux_gui/palette/MPalette.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

InfoButton::InfoButton(const QString& infoText, QWidget* parent) : MButton(parent), m_infoText(infoText)
{
    setFocusPolicy(Qt::NoFocus);
    setSvgIcon(Glyphs::information());
    setButtonStyle(InfoButtonStyle::instance());
    // Queued, so the overlay and its mouse grab start after Qt has finished handling the click
    // itself.
    connect(this, &QAbstractButton::clicked, this, &InfoButton::onClicked, Qt::QueuedConnection);
}

void InfoButton::onClicked()
{
    m_overlay = new InfoButtonOverlay(this);
    setCursor(Qt::ArrowCursor);
    m_overlay->reposition();
    m_overlay->show();
    repaint();
}

InfoButtonOverlay::InfoButtonOverlay(InfoButton* button) : QWidget(button->window()), m_button(button)
{
    auto* label = new QLabel(button->infoText());
    label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    const QMargins m = layout->contentsMargins();
    resize(WidgetUtil::aspectSize(2.0, label) + QSize(m.left() + m.right(), m.top() + m.bottom()));
    button->installEventFilter(this);
    button->window()->installEventFilter(this);
    grabMouse();
    // Qt clears the button's under-mouse flag on delivering this, which ends the hover look
    // although the grab now takes the mouse.
    QCoreApplication::postEvent(button, new QEvent(QEvent::Leave));
}

void InfoButtonOverlay::reposition()
{
    if (!m_button)
        return;
    const QPoint p = m_button->mapTo(parentWidget(), QPoint(0, 0));
    const QSize s = size();
    const int minimum = DpiScaler(this).scaled(4);
    const int left = p.x() + int(std::lround(m_button->width() / 3.0)) - s.width();
    const int top = p.y() + int(std::lround(m_button->height() / 3.0)) - s.height();
    // Keeps the panel from leaving the window at the left or top. At 96 DPI a 20 pixel wide button
    // at x 50 and a panel 120 wide give 50 + 7 - 120 = -63, so x becomes 4.
    move(std::max(left, minimum), std::max(top, minimum));
}

bool InfoButtonOverlay::eventFilter(QObject* watched, QEvent* event)
{
    const bool fromButton = m_button && watched == m_button.data();
    if (fromButton || watched == parentWidget()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (isVisible())
                reposition();
            break;
        case QEvent::Destroy:
            if (fromButton) {
                hide();
                // Deferred, since the overlay is still inside its own event filter here.
                deleteLater();
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void InfoButtonOverlay::mousePressEvent(QMouseEvent* e)
{
    e->ignore();
    releaseMouse();
    deleteLater();
}

void InfoButtonOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& palette = MPalette::of(this)->qpalette();
    painter.fillRect(rect(), palette.brush(QPalette::ToolTipBase));
    PaintUtil::drawFrame(palette.brush(QPalette::ToolTipText).color(), &painter);
}

#include "moc_InfoButton.cpp"
