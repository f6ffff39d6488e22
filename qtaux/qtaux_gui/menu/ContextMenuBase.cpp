/*
 * Defers opening to the event loop; each popup call overwrites the position, but only the first
 * starts a timer.
 */
#include <qtaux_gui/menu/ContextMenuBase.h>

#include <QCursor>
#include <QTimer>

ContextMenuBase::ContextMenuBase(QWidget* parent) : QMenu(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void ContextMenuBase::popup()
{
    popup(QCursor::pos());
}

void ContextMenuBase::popup(QPoint pos)
{
    m_popupPosition = pos;
    schedule();
}

void ContextMenuBase::schedule()
{
    if (m_popupScheduled)
        return;
    m_popupScheduled = true;
    QTimer::singleShot(0, this, &ContextMenuBase::popupByTimer);
}

void ContextMenuBase::popupByTimer()
{
    // Cleared before opening, so a later popup call can schedule again.
    m_popupScheduled = false;
    QMenu::popup(m_popupPosition, nullptr);
}

#include "moc_ContextMenuBase.cpp"
