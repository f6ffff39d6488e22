#pragma once
// A separate top-level window for an undocked tool, placed over the window that was active when
// it was made (or on the cursor) inside the screen's available area. Escape and the close button
// close the tool; the tool's deletion deletes the window. GUI thread.
#include <QRect>
#include <QWidget>

class ToolWindow : public QWidget
{
    Q_OBJECT
public:
    ToolWindow(QWidget* toolWidget, QWidget* parent);

    QWidget* toolWidget() const { return m_toolWidget; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* m_toolWidget;
    QRect m_originRect;
};
