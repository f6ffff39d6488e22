/*
 * Paints its own handle and keeps the scroll area's viewport stretched under the bar. An event
 * filter on the area does the stretching at each resize. Entering and leaving flip m_hovered,
 * which affects the style sheet's background and the opacity and thickness used in paintEvent; the
 * handle's place and length come from handleRect.
 */
#include <qtaux_gui/scroll/MScrollBar.h>

#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/palette/ColorUtil.h>

#include <QAbstractScrollArea>
#include <QDebug>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QTableView>

MScrollBar::MScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    applyStyleSheet();
    if (qobject_cast<QAbstractScrollArea*>(parent)) {
        m_area = parent;
        parent->installEventFilter(this);
    }
}

void MScrollBar::applyStyleSheet()
{
    QString sheet = QStringLiteral("* {") + (orientation() == Qt::Vertical ? "width" : "height") + ": "
        + QString::number(DpiScaler(this).scaled(8)) + "px;";
    if (!m_hovered)
        sheet += QStringLiteral(" background-color: transparent;");
    sheet += QStringLiteral("}");
    setStyleSheet(sheet);
}

bool MScrollBar::eventFilter(QObject* watched, QEvent* event)
{
    // The area's last events come while it is destroyed and no longer casts to its class; it is
    // still the object the bar was built for.
    if (watched != m_area && !qobject_cast<QAbstractScrollArea*>(watched)) {
        qCritical() << "QScrollArea expected";
        return false;
    }
    // The filter returns false throughout, so the area still handles its own events. An area of
    // 300x200 with a frame of 1 gets a viewport of 298x198; a table also gives up its horizontal
    // header's height.
    auto* area = qobject_cast<QAbstractScrollArea*>(watched);
    if (area && event->type() == QEvent::Resize) {
        const int frame = area->frameWidth();
        QSize wanted = area->size() - QSize(2 * frame, 2 * frame);
        if (auto* table = qobject_cast<QTableView*>(area))
            wanted.rheight() -= table->horizontalHeader()->height();
        if (area->viewport()->size() != wanted)
            area->viewport()->setFixedSize(wanted);
    }
    return false;
}

void MScrollBar::enterEvent(QEnterEvent* e)
{
    QScrollBar::enterEvent(e);
    m_hovered = true;
    applyStyleSheet();
}

void MScrollBar::leaveEvent(QEvent* e)
{
    QScrollBar::leaveEvent(e);
    m_hovered = false;
    applyStyleSheet();
}

QRectF MScrollBar::handleRect() const
{
    const bool vertical = orientation() == Qt::Vertical;
    const double t = vertical ? width() : height();
    const double l = (vertical ? height() : width()) - 2 * t;
    const double m = maximum();
    const double p = sliderPosition();
    if (t < 1 || l < 1 || m + l < 1 || m < 1)
        return {};
    // With a thickness of 8, a length of 216 and a maximum of 200, the track l is 200 and the
    // handle 100 long. At position 200 it starts at 108 and ends at 208, one thickness short of
    // the end.
    double h = l * l / (m + l);
    double s = p * h / l + t;
    const double n = DpiScaler(this).scaled(24);
    if (n > h) {
        // A handle lengthened to the minimum would overrun the end, so its start moves back by the
        // added length in proportion to the position: not at all at 0, fully at the maximum.
        s -= (1 - (m - p) / m) * (n - h);
        h = n;
    }
    return vertical ? QRectF(0, s, t, h) : QRectF(s, 0, h, t);
}

void MScrollBar::paintEvent(QPaintEvent*)
{
    const QRectF handle = handleRect();
    if (handle.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QColor(0, 0, 0, 0));
    painter.setOpacity(m_opacity + (m_hovered ? 0.125 : 0));
    QColor color = m_handleColor;
    if (!color.isValid()) {
        const QWidget* parent = parentWidget();
        color = parent && !ColorUtil::isLight(parent->palette().color(QPalette::Base)) ? QColor(Qt::white)
                                                                                       : QColor(Qt::black);
    }
    painter.setBrush(color);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool vertical = orientation() == Qt::Vertical;
    const double t = vertical ? width() : height();
    const double d = DpiScaler(this).scaled(m_hovered ? 8 : 5);
    const QRectF drawn = vertical ? QRectF((t - d) / 2, handle.top(), d, handle.height())
                                  : QRectF(handle.left(), (t - d) / 2, handle.width(), d);
    painter.drawRoundedRect(drawn, d / 2, d / 2);
}
