#pragma once
// Draws a widget with rounded corners and an optional hairline border: the widget is rendered into
// an off-screen image, masked with a rounded shape and drawn back. Image and mask are kept for the
// widget's DpiScaler and rebuilt when it changes (another screen, another pixel ratio). Subclasses
// choose radius, border and background. GUI thread.
#include <qtaux_gui/icons/DpiScaler.h>
#include <QGraphicsEffect>
#include <QImage>
#include <QPixmap>

class RoundedBoxGraphicsEffect : public QGraphicsEffect
{
public:
    // Installs itself on the widget.
    explicit RoundedBoxGraphicsEffect(QWidget* widget);

    // Logical pixels before DPI scaling.
    virtual double radius() const;
    // Invalid: no border.
    virtual QColor borderColor() const;
    // Device pixels.
    virtual double borderWidth() const;
    virtual QColor backgroundColor() const;
    virtual void renderSource(QPainter* painter, const QRegion& region);

    const DpiScaler& dpiScaler() const { return m_dpiScaler; }
    const QImage& image() const { return m_image; }
    const QPixmap& maskPixmap() const { return m_maskPixmap; }

protected:
    void draw(QPainter* painter) override;
    QWidget* widget() const { return m_widget; }

private:
    QWidget* m_widget;
    DpiScaler m_dpiScaler;
    QImage m_image;
    QPixmap m_maskPixmap;
    // The border stroke as last drawn, for the colour and width it was drawn with.
    QImage m_borderImage;
    QColor m_borderColor;
    double m_borderWidth = 0.0;
};
