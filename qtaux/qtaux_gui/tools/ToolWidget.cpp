/*
 * Construction records where the focus should return and adopts the content; showTool() then
 * raises a tool with the same identity, docks this one in an overlay or opens a ToolWindow. The
 * display options are read while the tool is being shown, so they have to be set beforehand.
 * Ending runs the other way: closing the tool closes the content, and the content's destroyed
 * signal schedules the tool's deletion.
 */
#include <qtaux_gui/tools/ToolWidget.h>

#include <qtaux_gui/misc/WindowUtil.h>
#include <qtaux_gui/overlay/OverlayWidget.h>
#include <qtaux_gui/tools/ToolWidgetFrame.h>
#include <qtaux_gui/tools/ToolWidgetTitleBar.h>
#include <qtaux_gui/tools/ToolWindow.h>
#include <qtaux_gui/window_prefs/WidgetUiPrefsKeeper.h>
#include <qtaux_gui/window_prefs/WindowShowHideRepeater.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

ToolWidget::ToolWidget(QWidget* content, QWidget* parentWindow, const ToolWidgetId& id)
    : QWidget(parentWindow), m_parentWindow(parentWindow), m_id(id)
{
    returnFocusOnDestruction();
    if (content)
        setWidget(content);
}

ToolWidget::ToolWidget(QWidget* parent) : ToolWidget(nullptr, WindowUtil::windowOf(parent), ToolWidgetId())
{
}

// Remembers the widget that has the focus at construction, or else the parent window. With
// neither, nothing is connected and no focus is restored.
void ToolWidget::returnFocusOnDestruction()
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = m_parentWindow;
    if (!target)
        return;
    QPointer<QWidget> guard = target;
    connect(this, &QObject::destroyed, target, [guard] {
        if (guard)
            guard->setFocus();
    });
}

void ToolWidget::setWidget(QWidget* content)
{
    // The old content's connections go first; otherwise deleting it would fire destroyed and
    // schedule this tool's own deletion while it is only changing content.
    if (m_widget) {
        disconnect(m_contentDestroyed);
        disconnect(m_contentTitle);
        disconnect(m_innerDestroyed);
        delete m_widget.data();
    }
    m_widget = content;
    if (!content) {
        setWindowTitle(QString());
        return;
    }
    content->setParent(this);
    // Closing has to delete the content, because its destroyed signal is what ends the tool.
    content->setAttribute(Qt::WA_DeleteOnClose);
    m_contentDestroyed = connect(content, &QObject::destroyed, this, &QObject::deleteLater);
    // For a scroll area the chain starts one level deeper: the inner widget's deletion deletes the
    // area, which in turn deletes the tool.
    if (auto* area = qobject_cast<QScrollArea*>(content); area && area->widget())
        m_innerDestroyed = connect(area->widget(), &QObject::destroyed, area, &QObject::deleteLater);
    m_contentTitle = connect(content, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    setWindowTitle(content->windowTitle());
    setFocusProxy(content);
    // A widget accepts a new layout only once the old one is gone. Deleting a layout does not
    // delete the widgets in it.
    delete layout();
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(content);
}

void ToolWidget::showTool()
{
    if (!m_id.isEmpty()) {
        // All widgets of the application are searched, so a match may belong to another parent
        // window. An empty identity skips the search, and such tools can be open several times.
        for (QWidget* w : QApplication::allWidgets()) {
            auto* other = qobject_cast<ToolWidget*>(w);
            if (!other || other == this || !(other->m_id == m_id))
                continue;
            WindowUtil::showAndActivate(other->window());
            other->setFocus(Qt::PopupFocusReason);
            deleteLater();
            return;
        }
    }
    if (m_parentWindow && !m_showAsWindow) {
        auto* overlay = new OverlayWidget(m_parentWindow);
        auto* frame = new ToolWidgetFrame(this, nullptr);
        frame->titleBar()->setVisible(m_titleBarVisible);
        overlay->setHostedWidget(frame, QPoint(0, 0));
        overlay->setMaximized(m_maximized);
        overlay->setCloseButtonVisible(m_closable);
        overlay->setCloseOnEscape(m_closable);
    } else {
        showAsToolWindow();
    }
    setFocus(Qt::PopupFocusReason);
}

ToolWindow* ToolWidget::showAsToolWindow()
{
    auto* window = new ToolWindow(this, nullptr);
    if (!m_id.isEmpty() && m_saveWindowGeometry) {
        // The key keeps instances apart: name "log" with instance "2" gives "log[2]", and without
        // an instance just "log".
        const QString key = m_id.instance.isEmpty() ? m_id.name : m_id.name + "[" + m_id.instance + "]";
        new WidgetUiPrefsKeeper(m_id.profile, key, window);
    }
    if (m_parentWindow)
        WindowShowHideRepeater::of(m_parentWindow->window())->addSlaveWindow(window);
    WindowUtil::showAndActivate(window);
    return window;
}

QSize ToolWidget::sizeHint() const
{
    return m_widget ? m_widget->sizeHint() : QWidget::sizeHint();
}

QSize ToolWidget::minimumSizeHint() const
{
    return m_widget ? m_widget->minimumSizeHint() : QWidget::minimumSizeHint();
}

// The tool refuses its own close while it has content and passes the request on, so content that
// rejects the close keeps the tool open. Without content the close is accepted.
void ToolWidget::closeEvent(QCloseEvent* e)
{
    if (m_widget) {
        e->ignore();
        m_widget->close();
    } else {
        e->accept();
    }
}

#include "moc_ToolWidget.cpp"
