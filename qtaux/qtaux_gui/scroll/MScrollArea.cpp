/*
 * Wraps one content widget and answers size queries from it, with base class answers while there
 * is none. The constructor installs the content and then puts in two overlay bars, which watch
 * this area's resizes to stretch the viewport.
 */
#include <qtaux_gui/scroll/MScrollArea.h>

#include <qtaux_gui/scroll/MScrollBar.h>

#include <QEvent>

MScrollArea::MScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent)
{
    installContent(content);
    setFrameStyle(0);
    setVerticalScrollBar(new MScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new MScrollBar(Qt::Horizontal, this));
    setWidgetResizable(true);
}

void MScrollArea::installContent(QWidget* content)
{
    // Cuts the link to the old content first, so a replaced widget can no longer rename this area.
    if (m_titleConnection) {
        disconnect(m_titleConnection);
        setWindowTitle(QString());
    }
    setWidget(content);
    if (content) {
        m_titleConnection = connect(content, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
        setWindowTitle(content->windowTitle());
    }
}

QSize MScrollArea::sizeHint() const
{
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

QSize MScrollArea::minimumSizeHint() const
{
    return widget() ? widget()->minimumSizeHint() : QSize(-1, -1);
}

int MScrollArea::heightForWidth(int w) const
{
    return widget() ? widget()->heightForWidth(w) : QWidget::heightForWidth(w);
}

bool MScrollArea::hasHeightForWidth() const
{
    return widget() ? widget()->hasHeightForWidth() : QWidget::hasHeightForWidth();
}

bool MScrollArea::viewportEvent(QEvent* event)
{
    // The viewport gets LayoutRequest when the content's hints change; updateGeometry makes the
    // parent's layout ask again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QAbstractScrollArea::viewportEvent(event);
}

#include "moc_MScrollArea.cpp"
