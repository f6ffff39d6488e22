#pragma once

// A thin overlay scroll bar: a mostly transparent bar whose rounded handle is drawn over the
// content. It keeps its scroll area's viewport at the full inner size so content runs under it.
// GUI thread.

#include <QColor>
#include <QScrollBar>

class MScrollBar : public QScrollBar
{
public:
    // The parent should be the QAbstractScrollArea the bar serves.
    MScrollBar(Qt::Orientation orientation, QWidget* parent);

    void setHandleColor(const QColor& color) { m_handleColor = color; update(); }
    bool isHovered() const { return m_hovered; }
    // In the bar's coordinates, across the whole thickness; empty when there is nothing to scroll.
    QRectF handleRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void applyStyleSheet();

    QObject* m_area = nullptr;
    bool m_hovered = false;
    QColor m_handleColor;
    double m_opacity = 0.125;
};
