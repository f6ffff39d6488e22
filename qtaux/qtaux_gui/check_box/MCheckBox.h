#pragma once

// The kit's two-state control: a figure that draws the state and an elided label, clickable as a
// whole. Clicks animate, programmatic changes do not. Radio buttons are exclusive among their
// sibling radio buttons outside groups; boxes in an MCheckBoxesGroup follow the group. The checked
// state is the figure's. GUI thread.

#include <QMargins>
#include <QPointer>
#include <QWidget>

class MCheckBoxesGroup;
class MLabel;

namespace mcheck_box_impl
{
class AbstractSwitchFigure;
}

class MCheckBox : public QWidget
{
    Q_OBJECT

public:
    enum Mode : qint32 { CheckBox = 0, RadioButton = 1, ToggleSwitch = 2, RotarySwitch = 3, UpDownSwitch = 4 };
    Q_ENUM(Mode)

    MCheckBox(Mode mode, const QString& text, QWidget* parent = nullptr);
    explicit MCheckBox(const QString& text, QWidget* parent = nullptr);
    explicit MCheckBox(QWidget* parent = nullptr);

    bool isChecked() const;
    Mode mode() const { return m_mode; }
    MLabel* label() const { return m_label; }
    mcheck_box_impl::AbstractSwitchFigure* figure() const { return m_figure; }
    MCheckBoxesGroup* group() const { return m_group; }

    // Sets the state and emits toggled(checked), without comparing with the current state.
    void applyChecked(bool checked, bool isAnimationEnabled);
    void setRadioChecked(bool checked, bool isAnimationEnabled);

public slots:
    void setText(QString text);
    void setChecked(bool isChecked);
    void toggle();
    void setMode(MCheckBox::Mode mode);

signals:
    void toggled(bool isChecked);

protected slots:
    virtual void onClicked();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class MCheckBoxesGroup;

    void createFigure();
    void createLabel(const QString& text);
    void rebuildLayout();

    Mode m_mode;
    mcheck_box_impl::AbstractSwitchFigure* m_figure = nullptr;
    MLabel* m_label = nullptr;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QPointer<MCheckBoxesGroup> m_group;
    QMargins m_margins;
};

Q_DECLARE_METATYPE(MCheckBox::Mode)
