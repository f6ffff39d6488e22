#pragma once

// Turns presses, releases, hover and touch taps on one widget into click and state signals, and
// can paint a translucent hover/press highlight over it. A child of the widget; GUI thread.

#include <QColor>
#include <QObject>
#include <QPoint>

class QWidget;

class MouseClickWatcher : public QObject
{
    Q_OBJECT

public:
    explicit MouseClickWatcher(QWidget* widget);
    ~MouseClickWatcher() override;

    void setHighlightEnabled(bool enabled);
    bool isUnderMouse() const { return m_isUnderMouse; }
    bool isLeftButtonPressed() const { return m_isLeftButtonPressed; }
    const QColor& highlightColor() const { return m_highlightColor; }

signals:
    void leftButtonClicked(QPoint pos);
    void rightButtonClicked(QPoint pos);
    void underMouseChanged(bool isUnderMouse);
    void leftButtonPressedChanged(bool isLeftButtonPressed);
    void rightButtonPressedChanged(bool isLeftButtonPressed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUnderMouse(bool underMouse);
    void updateHighlight();

    QWidget* m_widget;
    QColor m_highlightColor{0, 0, 0, 0};
    bool m_isHighlightEnabled = false;
    bool m_isUnderMouse = false;
    bool m_isLeftButtonPressed = false;
    bool m_isRightButtonPressed = false;
    bool m_isTapAndHoldSeen = false;
};
