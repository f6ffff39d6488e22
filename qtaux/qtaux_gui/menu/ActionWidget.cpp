/*
 * Builds one row out of an icon and a label and keeps it in step with its action. Action changes
 * arrive in adjust(), which sets visibility, enabling and tool tip; clicks come from a
 * MouseClickWatcher into onClicked().
 */
#include <qtaux_gui/menu/ActionWidget.h>

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/menu/impl/ActionWidgetParts.h>
#include <qtaux_gui/widgets/MAction.h>
#include <qtaux_gui/widgets/MouseClickWatcher.h>

#include <QAction>
#include <QHBoxLayout>

ActionWidget::ActionWidget(QAction* action, QWidget* parent)
    : QWidget(parent),
      m_action(action),
      m_icon(new action_widget_impl::ActionWidgetIcon(action, this)),
      m_label(new action_widget_impl::ActionWidgetLabel(action, this))
{
    auto* watcher = new MouseClickWatcher(this);
    watcher->setHighlightEnabled(true);
    connect(watcher, &MouseClickWatcher::leftButtonClicked, this, &ActionWidget::onClicked);
    setCursor(Qt::PointingHandCursor);
    if (action) {
        connect(action, &QObject::destroyed, this, &QObject::deleteLater);
        connect(action, &QAction::changed, this, &ActionWidget::adjust);
    }
    buildLayout();
    adjust();
}

void ActionWidget::setAlignment(Qt::Alignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    buildLayout();
    adjust();
}

void ActionWidget::buildLayout()
{
    // A widget takes a new layout only once the old one is gone; deleting a layout leaves the icon
    // and label alive.
    delete layout();
    const DpiScaler s(this);
    setMinimumWidth(s.scaled(96));
    // A separator needs no layout, since adjust() hides both icon and label.
    if (m_action && m_action->isSeparator()) {
        setFixedHeight(s.scaled(4));
        return;
    }
    auto* l = new QHBoxLayout(this);
    l->setAlignment(m_alignment);
    l->setContentsMargins(s.scaled(10), s.scaled(10), s.scaled(16), s.scaled(10));
    l->setSpacing(s.scaled(8));
    l->addWidget(m_icon);
    l->addWidget(m_label);
}

void ActionWidget::adjust()
{
    if (!m_action)
        return;
    const bool separator = m_action->isSeparator();
    setEnabled(m_action->isEnabled() && !separator);
    // A row without parent yet would show as a window of its own.
    if (parentWidget() || !m_action->isVisible())
        setVisible(m_action->isVisible());
    // A missing icon keeps its slot so that labels line up across rows; only horizontally centred
    // rows drop it.
    m_icon->setVisible(!separator && !(m_icon->image().isNull() && (m_alignment & Qt::AlignHCenter)));
    m_label->setVisible(!separator);
    if (m_action->toolTip() != m_action->text())
        setToolTip(m_action->toolTip());
    update();
}

void ActionWidget::onClicked()
{
    if (!m_action || !m_action->isEnabled())
        return;
    // Handlers may veto the trigger through the flag. It lives on this stack frame, so they must
    // be connected directly, not queued.
    if (auto* a = qobject_cast<MAction*>(m_action.data())) {
        bool cancel = false;
        emit a->clicked(&cancel);
        if (cancel)
            return;
    }
    emit beforeActionTrigger();
    m_action->activate(QAction::Trigger);
}

#include "moc_ActionWidget.cpp"
