#pragma once
// Ties slave windows to a master window: hiding the master (not minimizing it) hides them, showing
// it shows them again in the order they were last activated, so the last active one ends on top.
// A child of the master; GUI thread.
#include <QList>
#include <QObject>

class QWidget;

class WindowShowHideRepeater : public QObject
{
    // Found among the master's children by type: without its own meta-object any child would match.
    Q_OBJECT

public:
    // The master's repeater, created on first use.
    static WindowShowHideRepeater* of(QWidget* masterWindow);
    explicit WindowShowHideRepeater(QWidget* masterWindow);

    void addSlaveWindow(QWidget* window);
    const QList<QWidget*>& windows() const { return m_windows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_masterWindow;
    QList<QWidget*> m_windows;
    bool m_showPending = false;
};
