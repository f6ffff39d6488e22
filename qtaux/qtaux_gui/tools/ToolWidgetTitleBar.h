#pragma once
// The title bar of a docked tool: its elided title, an undock button (undockable tools with an
// identity only) and a close button (closable tools). GUI thread.
#include <QWidget>

class MButton;
class MLabel;

class ToolWidgetTitleBar : public QWidget
{
    Q_OBJECT
public:
    ToolWidgetTitleBar(QWidget* toolWidget, QWidget* parent);

    MLabel* titleLabel() const { return m_titleLabel; }
    MButton* undockButton() const { return m_undockButton; }
    MButton* closeButton() const { return m_closeButton; }

signals:
    void closeRequested();
    void undockRequested();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    MLabel* m_titleLabel;
    MButton* m_undockButton;
    MButton* m_closeButton;
};
