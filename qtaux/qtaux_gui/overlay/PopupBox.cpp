/*
 * Wraps the box in a scroll area, puts that into a new overlay on the chosen window and shows it.
 * popup() picks the window and hands it to showInWindow(); from then on event() re-fits the scroll
 * area when the content's layout changes.
 */
#include <qtaux_gui/overlay/PopupBox.h>

#include <qtaux_gui/overlay/OverlayWidget.h>
#include <qtaux_gui/scroll/MScrollArea.h>
#include <qtaux_gui/widgets/MPaletteWatcher.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>

PopupBox::PopupBox(QWidget* parent) : QWidget(parent)
{
    new MPaletteWatcher(this);
}

void PopupBox::popup()
{
    QWidget* target = isWindow() ? QApplication::activeWindow() : window();
    // A box that is itself a window needs an active window to cover; without one it deletes
    // itself, so callers must not keep the pointer.
    if (!target) {
        qCritical() << "No activeWindow found";
        deleteLater();
        return;
    }
    showInWindow(target);
}

void PopupBox::showInWindow(QWidget* window)
{
    auto* overlay = new OverlayWidget(window);
    m_scrollArea = new MScrollArea(this, nullptr);
    QPalette viewportPalette = m_scrollArea->viewport()->palette();
    viewportPalette.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent, Qt::SolidPattern));
    m_scrollArea->viewport()->setPalette(viewportPalette);
    const QPoint position = m_centered ? QPoint(0, 0) : window->mapFromGlobal(QCursor::pos());
    overlay->setHostedWidget(m_scrollArea, position);
    overlay->setCloseOnClickOutside(true);
    setAutoFillBackground(false);
    // The overlay must not outlive its content: once the box is destroyed, it goes too.
    connect(this, &QObject::destroyed, overlay, &QObject::deleteLater);
    overlay->show();
}

bool PopupBox::event(QEvent* e)
{
    if (e->type() == QEvent::LayoutRequest && m_autoResize && m_scrollArea)
        m_scrollArea->updateGeometry();
    return QWidget::event(e);
}
