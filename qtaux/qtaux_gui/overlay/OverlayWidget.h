#pragma once
// A child widget that covers its parent window's client area, dims it, takes every key and hosts
// one widget: at a point, centred (point (0, 0)) or filling it. The hosted widget is held through a
// guarded pointer; when it dies the overlay deletes itself later. GUI thread.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QTimer;

class OverlayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayWidget(QWidget* parent);

    // Deletes the previous hosted widget.
    void setHostedWidget(QWidget* widget, QPoint position);
    QWidget* hostedWidget() const { return m_hostedWidget; }
    void setMaximized(bool maximized);
    void setCloseOnClickOutside(bool close) { m_closeOnClickOutside = close; }
    void setCloseOnEscape(bool close) { m_closeOnEscape = close; }
    // Nothing is shown: the kit has no overlay close button.
    void setCloseButtonVisible(bool visible);
    bool isHostedWidgetCurrentlyMaximized() const { return m_hostedWidgetCurrentlyMaximized; }
    int margin() const { return m_margin; }

    // The geometry the next layout pass gives the hosted widget; updates the maximized state.
    QRect hostedWidgetGeometry();

signals:
    void hostedWidgetCurrentlyMaximizedChanged(bool isHostedWidgetCurrentlyMaximized);

public slots:
    void onClicked(QPoint position);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void resizeToParent();
    void relayout();

    QPointer<QWidget> m_hostedWidget;
    QPoint m_position;
    bool m_maximized = false;
    bool m_hostedWidgetCurrentlyMaximized = false;
    bool m_closeOnClickOutside = false;
    bool m_closeOnEscape = true;
    int m_margin;
    QPointer<QTimer> m_relayoutTimer;
    bool m_escapePressed = false;
    QMetaObject::Connection m_hostedDestroyedConnection;
};
