#pragma once
// The frame of a docked tool inside its overlay: a title bar above the tool, a hairline outline
// when it does not fill the overlay. Undocking moves the same tool into a ToolWindow 32 scaled
// pixels higher. GUI thread.
#include <QPointer>
#include <QWidget>

class ToolWidgetTitleBar;

class ToolWidgetFrame : public QWidget
{
    Q_OBJECT
public:
    ToolWidgetFrame(QWidget* toolWidget, QWidget* parent);

    ToolWidgetTitleBar* titleBar() const { return m_titleBar; }

public slots:
    void onUndockRequested();
    void onCloseRequested();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QWidget> m_toolWidget;
    ToolWidgetTitleBar* m_titleBar;
};
