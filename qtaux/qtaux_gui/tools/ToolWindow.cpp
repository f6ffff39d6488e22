/*
 * Takes over a tool widget, follows its title and picks a starting position on screen. The
 * lifetime is driven by the tool: Escape and the close button only ask the tool to close, and its
 * destroyed signal deletes the window. Tab navigation is kept inside the tool.
 */
#include <qtaux_gui/tools/ToolWindow.h>

#include <qtaux_gui/misc/WidgetUtil.h>
#include <qtaux_gui/widgets/MPaletteWatcher.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

ToolWindow::ToolWindow(QWidget* toolWidget, QWidget* parent) : QWidget(parent), m_toolWidget(toolWidget)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // Read before this window is shown, as it could become the active one itself.
    if (QWidget* active = QApplication::activeWindow())
        m_originRect = active->frameGeometry();
    toolWidget->setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(toolWidget->windowTitle());
    connect(toolWidget, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    new MPaletteWatcher(this);
    connect(toolWidget, &QObject::destroyed, this, &QObject::deleteLater);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(toolWidget);
    // Without a constraint the layout imposes no minimum size on the window, so it can be made
    // smaller than the tool's minimum hint.
    l->setSizeConstraint(QLayout::SetNoConstraint);
    toolWidget->show();
    adjustSize();

    const QRect F = frameGeometry();
    QPoint topLeft;
    QPoint reference;
    if (!m_originRect.isValid()) {
        reference = QCursor::pos();
        topLeft = QPoint(reference.x() - F.width() / 2, reference.y() - F.height() / 2);
    } else {
        reference = m_originRect.center();
        // Centres on the origin: left 100, width 800 and an own width of 400 give 100 + 400 / 2 =
        // 300.
        topLeft = QPoint(m_originRect.left() + (m_originRect.width() - F.width()) / 2, m_originRect.top() + (m_originRect.height() - F.height()) / 2);
    }
    // screenAt() gives null for a point outside every screen, hence the fallback.
    QScreen* screen = QGuiApplication::screenAt(reference);
    if (!screen)
        screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        // right() is the last pixel inside, hence the + 1: an area from 0 to 1919 and width 400
        // allow at most x 1520. The left and top limits are applied last, so a window larger than
        // the area keeps its top left corner visible.
        topLeft.setX(std::max(std::min(topLeft.x(), a.right() - F.width() + 1), a.left()));
        topLeft.setY(std::max(std::min(topLeft.y(), a.bottom() - F.height() + 1), a.top()));
    }
    move(topLeft);
}

void ToolWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Cancel)) {
        e->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The window never accepts a close itself; if the tool refuses to close, both stay open.
void ToolWindow::closeEvent(QCloseEvent* e)
{
    e->ignore();
    m_toolWidget->close();
}

// Searches for the next focus widget within the tool, or within the inner widget if the tool is a
// scroll area. Returns true even when none is found, so the focus does not move out of the window.
bool ToolWindow::focusNextPrevChild(bool next)
{
    QWidget* root = m_toolWidget;
    if (auto* area = qobject_cast<QScrollArea*>(root); area && area->widget())
        root = area->widget();
    if (QWidget* w = WidgetUtil::nextFocusWidget(root, nullptr, next, true))
        w->setFocus(Qt::TabFocusReason);
    return true;
}

#include "moc_ToolWindow.cpp"
