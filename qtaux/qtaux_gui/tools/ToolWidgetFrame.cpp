/*
 * Stacks a title bar over the tool and turns the bar's two signals into actions on the tool.
 * Undocking hands the tool to a new window and discards the frame, while closing goes through the
 * tool's own close handling. If the tool is deleted, the frame follows.
 */
#include <qtaux_gui/tools/ToolWidgetFrame.h>

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/tools/ToolWidget.h>
#include <qtaux_gui/tools/ToolWidgetTitleBar.h>
#include <qtaux_gui/tools/ToolWindow.h>

#include <QPainter>
#include <QVBoxLayout>

ToolWidgetFrame::ToolWidgetFrame(QWidget* toolWidget, QWidget* parent)
    : QWidget(parent), m_toolWidget(toolWidget), m_titleBar(new ToolWidgetTitleBar(toolWidget, this))
{
    connect(toolWidget, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_titleBar, &ToolWidgetTitleBar::undockRequested, this, &ToolWidgetFrame::onUndockRequested);
    connect(m_titleBar, &ToolWidgetTitleBar::closeRequested, this, &ToolWidgetFrame::onCloseRequested);
    setFocusProxy(toolWidget);
    setPalette(toolWidget->palette());
    auto* l = new QVBoxLayout(this);
    // One pixel is left free on each side for the outline drawn in paintEvent().
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    l->addWidget(m_titleBar);
    l->addWidget(toolWidget);
    toolWidget->show();
}

void ToolWidgetFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const MPalette* palette = MPalette::of(this);
    p.fillRect(rect(), palette->qpalette().color(QPalette::Window));
    if (parentWidget() && size() != parentWidget()->size()) {
        p.setPen(palette->border());
        // drawRect() covers one pixel more than the size it is given: at width 100 it gets 99 and
        // paints columns 0 to 99.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}

void ToolWidgetFrame::onUndockRequested()
{
    auto* tool = qobject_cast<ToolWidget*>(m_toolWidget.data());
    if (!tool)
        return;
    // Where the tool is on screen now; the window goes 32 scaled pixels higher so that its frame's
    // title takes the docked title bar's place.
    QRect r(tool->mapToGlobal(QPoint(0, 0)), tool->size());
    // The rectangle has to be taken before showAsToolWindow() reparents the tool. Where 32 scales
    // to 32, a tool at y 200 gives a window at y 168.
    r.translate(0, -DpiScaler(this).scaled(32));
    ToolWindow* window = tool->showAsToolWindow();
    window->setGeometry(r);
    // The tool now belongs to the window's layout, so deleting the frame does not take it along.
    deleteLater();
}

void ToolWidgetFrame::onCloseRequested()
{
    if (!m_toolWidget)
        return;
    m_toolWidget->setAttribute(Qt::WA_DeleteOnClose);
    m_toolWidget->close();
}

#include "moc_ToolWidgetFrame.cpp"
