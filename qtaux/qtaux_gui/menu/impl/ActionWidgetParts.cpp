/*
 * Shows an action's text and picture. The label copies text and colour whenever the action or the
 * palette changes, while the icon keeps no picture and builds it anew for each paint.
 */
#include <qtaux_gui/menu/impl/ActionWidgetParts.h>

#include <qtaux_gui/check_box/impl/FigureState.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/palette/ColorFilter.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/widgets/MAction.h>

#include <QPainter>

namespace action_widget_impl
{
ActionWidgetLabel::ActionWidgetLabel(QAction* action, QWidget* parent) : MLabel(parent), m_action(action)
{
    if (action)
        connect(action, &QAction::changed, this, &ActionWidgetLabel::refresh);
    connect(MPalette::of(this), &MPalette::changed, this, &ActionWidgetLabel::refresh);
    refresh();
}

void ActionWidgetLabel::refresh()
{
    if (!m_action)
        return;
    setText(m_action->text());
    // Looked up at each refresh, so the colours below match the current palette.
    const MPalette* palette = MPalette::of(this);
    if (MAction::isTextRed(m_action))
        setTextColor(palette->isDark() ? QColor(0xFF, 0, 0) : QColor(0xD0, 0, 0));
    else
        setTextColor(palette->qpalette().color(QPalette::Text));
    setElided(true);
    if (!m_action->isEnabled())
        setContrastLevel(5);
}

ActionWidgetIcon::ActionWidgetIcon(QAction* action, QWidget* parent) : QWidget(parent), m_action(action)
{
    setFixedSize(DpiScaler(this).scaledSize(16, 16));
    if (action)
        connect(action, &QAction::changed, this, qOverload<>(&QWidget::update));
}

// Also called by ActionWidget::adjust(), which tests for null to decide whether a centred row
// shows the icon.
QImage ActionWidgetIcon::image() const
{
    if (!m_action)
        return QImage();
    const double ratio = devicePixelRatioF();
    // A checkable action shows its checked state here instead of its own icon.
    if (m_action->isCheckable()) {
        mcheck_box_impl::FigureState s;
        s.size = size();
        s.devicePixelRatio = ratio;
        s.palette = MPalette::of(this);
        s.isEnabled = isEnabled();
        s.isChecked = m_action->isChecked();
        return mcheck_box_impl::drawRadioButton(s);
    }
    QImage image = MAction::iconImage(m_action, size(), ratio);
    if (image.isNull())
        return image;
    const MPalette* palette = MPalette::of(this);
    // The widget's own enabled state counts, which follows the row's because a disabled parent
    // disables its children. When disabled, even coloured icons are tinted; when enabled, only
    // grey ones are, so coloured ones keep their colours.
    if (!isEnabled())
        ColorFilter(0, 0, 0, palette->text(3)).apply(&image);
    else if (image.isGrayscale())
        ColorFilter(0, 0, 0, palette->text(0)).apply(&image);
    return image;
}

void ActionWidgetIcon::paintEvent(QPaintEvent*)
{
    if (!m_action)
        return;
    const QImage i = image();
    if (i.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), i);
}
}

#include "moc_ActionWidgetParts.cpp"
