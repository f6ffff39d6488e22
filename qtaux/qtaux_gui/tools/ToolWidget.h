#pragma once
// Wraps a content widget so that it shows docked over its parent window (in an overlay, framed
// with a title bar) or undocked in its own ToolWindow. A tool whose non-empty identity is already
// on screen brings that one forward instead and deletes itself. Closing closes the content; the
// content's deletion deletes the tool, which returns the focus it found. GUI thread.
#include <qtaux_gui/tools/ToolWidgetId.h>
#include <QPointer>
#include <QWidget>

class ToolWindow;

class ToolWidget : public QWidget
{
    Q_OBJECT
public:
    ToolWidget(QWidget* content, QWidget* parentWindow, const ToolWidgetId& id);
    explicit ToolWidget(QWidget* parent);

    void setWidget(QWidget* content);
    QWidget* widget() const { return m_widget; }
    const ToolWidgetId& id() const { return m_id; }
    void showTool();
    ToolWindow* showAsToolWindow();

    void setTitleBarVisible(bool visible) { m_titleBarVisible = visible; }
    void setSaveWindowGeometry(bool save) { m_saveWindowGeometry = save; }
    void setUndockable(bool undockable) { m_undockable = undockable; }
    void setShowAsWindow(bool showAsWindow) { m_showAsWindow = showAsWindow; }
    void setMaximized(bool maximized) { m_maximized = maximized; }
    bool isUndockable() const { return m_undockable; }
    bool isClosable() const { return m_closable; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void returnFocusOnDestruction();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_parentWindow;
    ToolWidgetId m_id;
    bool m_titleBarVisible = true;
    bool m_saveWindowGeometry = false;
    bool m_undockable = true;
    bool m_showAsWindow = false;
    bool m_maximized = false;
    bool m_closable = true;
    QMetaObject::Connection m_contentDestroyed;
    QMetaObject::Connection m_contentTitle;
    QMetaObject::Connection m_innerDestroyed;
};
