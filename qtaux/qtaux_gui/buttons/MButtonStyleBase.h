#pragma once

// How an MButton looks in each state. One process-wide object per style class, created on first
// use and shared by every button that uses it; buttons never own it. Sizes are 96-DPI design
// pixels. GUI thread.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QSize>

class QAbstractButton;

class MButtonStyleBase : public QObject
{
    Q_OBJECT

public:
    static MButtonStyleBase* instance();

    // Invalid: the icon keeps its own colours.
    virtual QColor iconColor(const QAbstractButton* button) const;
    virtual bool isVertical() const;
    virtual QFont font(const QAbstractButton* button) const;
    virtual QColor textColor(const QAbstractButton* button) const;
    virtual QColor frameColor(const QAbstractButton* button) const;
    virtual QColor backgroundColor(const QAbstractButton* button) const;
    virtual QSize iconSize() const;
    virtual QSize minimumSize() const;
    virtual QMargins contentMargins() const;
    // 0: no frame.
    virtual double frameWidth() const;
    virtual double radius() const;

signals:
    void changed();

protected:
    MButtonStyleBase() = default;
};

// Frameless and transparent; accent-filled when checked.
class MButtonStyleLight : public MButtonStyleBase
{
    Q_OBJECT

public:
    static MButtonStyleLight* instance();

    QColor textColor(const QAbstractButton* button) const override;
    QColor backgroundColor(const QAbstractButton* button) const override;
    QSize minimumSize() const override;
    QMargins contentMargins() const override;
    double frameWidth() const override;

protected:
    MButtonStyleLight() = default;
};

// A small round frameless button.
class InfoButtonStyle : public MButtonStyleLight
{
    Q_OBJECT

public:
    static InfoButtonStyle* instance();

    QMargins contentMargins() const override;
    double radius() const override;

protected:
    InfoButtonStyle() = default;
};
