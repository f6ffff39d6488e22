#pragma once
// Content that pops up over its window: wrapped in an MScrollArea and hosted, centred or at the
// cursor, in a new OverlayWidget that closes on Escape and on a click outside. One-shot: closing
// the overlay deletes the box. GUI thread.
#include <QWidget>

class MScrollArea;

class PopupBox : public QWidget
{
public:
    explicit PopupBox(QWidget* parent);

    void setCentered(bool centered) { m_centered = centered; }
    // Layout changes of the content re-fit the popup.
    void setAutoResize(bool autoResize) { m_autoResize = autoResize; }
    void popup();
    void showInWindow(QWidget* window);
    MScrollArea* scrollArea() const { return m_scrollArea; }

protected:
    bool event(QEvent* e) override;

private:
    MScrollArea* m_scrollArea = nullptr;
    bool m_centered = false;
    bool m_autoResize = false;
};
