#pragma once
// The label and the icon of an ActionWidget. GUI thread.
#include <qtaux_gui/widgets/MLabel.h>
#include <QImage>
#include <QPointer>

class QAction;

namespace action_widget_impl
{
class ActionWidgetLabel : public MLabel
{
    Q_OBJECT
public:
    ActionWidgetLabel(QAction* action, QWidget* parent);

public slots:
    void refresh();

private:
    QPointer<QAction> m_action;
};

class ActionWidgetIcon : public QWidget
{
    Q_OBJECT
public:
    ActionWidgetIcon(QAction* action, QWidget* parent);

    // At the widget's size and device pixel ratio; null when there is nothing to show.
    QImage image() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QAction> m_action;
};
}
