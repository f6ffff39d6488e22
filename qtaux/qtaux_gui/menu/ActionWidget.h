#pragma once
// A menu row for one QAction: an icon slot (a radio figure for checkable actions) and an elided
// label; a separator action gives a thin filled row. The row follows the action's changes and
// deletes itself later when the action dies. GUI thread.
#include <QPointer>
#include <QWidget>

class QAction;

namespace action_widget_impl
{
class ActionWidgetIcon;
class ActionWidgetLabel;
}

class ActionWidget : public QWidget
{
    Q_OBJECT
public:
    ActionWidget(QAction* action, QWidget* parent);

    QAction* action() const { return m_action; }
    void setAlignment(Qt::Alignment alignment);
    action_widget_impl::ActionWidgetIcon* icon() const { return m_icon; }
    action_widget_impl::ActionWidgetLabel* label() const { return m_label; }

signals:
    void beforeActionTrigger();

public slots:
    void onClicked();
    void adjust();

private:
    void buildLayout();

    QPointer<QAction> m_action;
    action_widget_impl::ActionWidgetIcon* m_icon;
    action_widget_impl::ActionWidgetLabel* m_label;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
