/*
 * Stacks rows in a vertical layout and paints the dividers itself, from the geometry that layout
 * gave each row.
 */
#include <qtaux_gui/menu/impl/MMenuSection.h>

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/menu/ActionWidget.h>
#include <qtaux_gui/palette/MPalette.h>

#include <QAction>
#include <QPainter>
#include <QVBoxLayout>

namespace mmenu_impl
{
MMenuSection::MMenuSection(QWidget* parent) : PopupBoxSection(parent)
{
    setMinimumWidth(DpiScaler(this).scaled(140));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

void MMenuSection::addWidget(QWidget* widget)
{
    auto* l = qobject_cast<QVBoxLayout*>(layout());
    if (!l) {
        qCritical() << "QVBoxLayout expected";
        return;
    }
    widget->setParent(this);
    // Taking the widget out first means adding it again moves it to the end instead of listing it
    // twice.
    l->removeWidget(widget);
    l->addWidget(widget);
}

QColor MMenuSection::separatorColor() const
{
    return MPalette::of(this)->isDark() ? QColor::fromRgba(0x20FFFFFF) : QColor::fromRgba(0x18000000);
}

void MMenuSection::paintEvent(QPaintEvent* e)
{
    PopupBoxSection::paintEvent(e);
    QLayout* l = layout();
    if (!l)
        return;
    QPainter p(this);
    const QColor color = separatorColor();
    // One device pixel in logical units: 0.5 at ratio 2, which puts the line's centre 0.25 below
    // the row's top.
    const double width = 1.0 / devicePixelRatioF();
    p.setPen(QPen(color, width));
    for (int i = 0; i < l->count(); ++i) {
        QWidget* w = l->itemAt(i)->widget();
        // Hidden rows get no line, so none is left behind where a row has vanished.
        if (!w || !w->isVisible())
            continue;
        const auto* row = qobject_cast<ActionWidget*>(w);
        if (row && row->action() && row->action()->isSeparator()) {
            p.fillRect(w->geometry(), color);
        } else {
            const QRect g = w->geometry();
            // On the row's first pixel line, not on the one above it.
            const double y = g.top() + width / 2;
            // QRect::right() is left + width - 1, so the added 1 reaches the row's real edge.
            p.drawLine(QPointF(g.left(), y), QPointF(g.right() + 1, y));
        }
    }
}
}

#include "moc_MMenuSection.cpp"
