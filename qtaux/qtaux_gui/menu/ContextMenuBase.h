#pragma once
// A native menu for context and tray use: deletes itself when closed and opens from a zero-delay
// timer at the last remembered position, so several popup calls in one turn open it once, after
// the current event. GUI thread.
#include <QMenu>

class ContextMenuBase : public QMenu
{
    Q_OBJECT
public:
    explicit ContextMenuBase(QWidget* parent);

    QPoint popupPosition() const { return m_popupPosition; }

public slots:
    void popup();
    void popup(QPoint pos);
    void popupByTimer();

private:
    void schedule();

    QPoint m_popupPosition;
    bool m_popupScheduled = false;
};
