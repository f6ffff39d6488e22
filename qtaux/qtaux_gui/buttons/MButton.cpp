/*
 * Paints a push button from a style object and one prerendered image of icon and text, and can
 * mirror a QAction. stateKey() packs the current state into a number, contentImage() looks that
 * number up in the cache and renders on a miss, and both sizeHint() and paintEvent() take their
 * content from there. The setters for icon, text and style drop the cache before a repaint is
 * requested, as does a palette change. With an action set, its change events update the button
 * through matchToAction(), and a click goes the other way through onClicked().
 */
#include <qtaux_gui/buttons/MButton.h>

#include <qtaux_gui/buttons/MButtonStyleBase.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/misc/PaintUtil.h>
#include <qtaux_gui/palette/ColorFilter.h>
#include <qtaux_gui/palette/MPalette.h>
#include <qtaux_gui/widgets/MAction.h>

#include <QAction>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

MButton::MButton(const SvgIcon& icon, const QString& text, QWidget* parent)
    : QPushButton(parent), m_svgIcon(icon), m_style(MButtonStyleBase::instance())
{
    dropCache();
    updateGeometry();
    update();
    QPushButton::setText(text);
    // sizeHint() and minimumSizeHint() are equal, so with this policy a layout neither stretches
    // nor squeezes the button.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    connect(MPalette::of(this), &MPalette::changed, this, [this] {
        dropCache();
        update();
    });
    connect(m_style, &MButtonStyleBase::changed, this, &MButton::onStyleChanged);
    connect(this, &QAbstractButton::clicked, this, &MButton::onClicked);
}

MButton::MButton(const SvgIcon& icon, QWidget* parent) : MButton(icon, QString(), parent)
{
}

MButton::MButton(QWidget* parent) : MButton(SvgIcon(), QString(), parent)
{
}

MButton::~MButton()
{
    // Deleting a child action here lets its destroyed signal reach onActionDestroyed() while
    // m_imageCache still exists; left to ~QObject, the deletion would come after the members are
    // gone.
    if (m_action && m_action->parent() == this)
        delete m_action.data();
}

void MButton::dropCache()
{
    m_imageCache.clear();
}

void MButton::onStyleChanged()
{
    dropCache();
    updateGeometry();
    update();
}

void MButton::setSvgIcon(const SvgIcon& icon)
{
    m_svgIcon = icon;
    dropCache();
    updateGeometry();
    update();
}

void MButton::setButtonStyle(MButtonStyleBase* style)
{
    // Keeps m_style non-null, which the other methods rely on without checking.
    if (!style)
        return;
    // The old style is shared and lives on, so without this it would keep resetting this button.
    disconnect(m_style, &MButtonStyleBase::changed, this, &MButton::onStyleChanged);
    m_style = style;
    connect(m_style, &MButtonStyleBase::changed, this, &MButton::onStyleChanged);
    dropCache();
    updateGeometry();
    update();
}

void MButton::setText(const QString& text)
{
    dropCache();
    QPushButton::setText(text);
}

void MButton::setAction(QAction* action, bool useActionText)
{
    if (m_action) {
        m_action->removeEventFilter(this);
        disconnect(m_action, nullptr, this, nullptr);
    }
    m_action = action;
    m_isActionTextUsed = useActionText;
    if (!action)
        return;
    action->installEventFilter(this);
    connect(action, &QObject::destroyed, this, &MButton::onActionDestroyed);
    matchToAction();
}

void MButton::matchToAction()
{
    if (!m_action) {
        qCritical() << "m_action == nullptr";
        return;
    }
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
    // Comes before setChecked(), which Qt ignores on a button that is not checkable.
    setCheckable(m_action->isCheckable());
    setChecked(m_action->isChecked());
    setToolTip(m_action->toolTip());
    if (m_isActionTextUsed)
        QPushButton::setText(m_action->text());
    dropCache();
    updateGeometry();
    update();
}

void MButton::onActionDestroyed()
{
    m_isActionTextUsed = false;
    dropCache();
    updateGeometry();
    update();
}

void MButton::onClicked()
{
    if (!m_action)
        return;
    if (auto* action = qobject_cast<MAction*>(m_action.data())) {
        bool cancelTrigger = false;
        // Handlers write through a pointer to this stack variable, so they must be connected
        // directly, not queued.
        emit action->clicked(&cancelTrigger);
        // A checkable button has already flipped itself by the time clicked arrives, so a
        // cancelled click puts it back to the action's state. The action is tested again because a
        // handler may have deleted it.
        if (cancelTrigger) {
            if (m_action)
                setChecked(m_action->isChecked());
            return;
        }
    }
    if (m_action)
        m_action->activate(QAction::Trigger);
}

bool MButton::eventFilter(QObject* watched, QEvent* event)
{
    // The action sends this event to itself, so it arrives even while hideEvent() has blocked the
    // action's signals.
    if (watched == m_action && event->type() == QEvent::ActionChanged)
        matchToAction();
    return QPushButton::eventFilter(watched, event);
}

// An enabled button under the mouse has key 1 + 8 = 9 in a light palette, 25 while also pressed,
// and 57 if the palette is dark as well.
int MButton::stateKey() const
{
    int key = 0;
    if (isEnabled())
        key |= 1;
    if (isChecked())
        key |= 2;
    if (hasFocus())
        key |= 4;
    if (testAttribute(Qt::WA_UnderMouse))
        key |= 8;
    if (isDown())
        key |= 16;
    if (MPalette::of(this)->isDark())
        key |= 32;
    return key;
}

QImage MButton::contentImage()
{
    const int key = stateKey();
    for (const CacheEntry& entry : std::as_const(m_imageCache)) {
        if (entry.keys.contains(key))
            return entry.image;
    }
    const QImage image = renderContent();
    // Different states can render alike, so a new image is compared by its pixels with the stored
    // ones. With MButtonStyleBase, pressing does not change the text colour, so keys 9 and 25 end
    // up in one entry.
    for (CacheEntry& entry : m_imageCache) {
        if (entry.image == image) {
            entry.keys.append(key);
            return image;
        }
    }
    m_imageCache.append({{key}, image});
    return image;
}

const SvgIcon& MButton::effectiveSvgIcon() const
{
    if (!m_svgIcon.isNull())
        return m_svgIcon;
    return MAction::svgIconOf(m_action.data());
}

QImage MButton::renderIcon() const
{
    const SvgIcon& icon = effectiveSvgIcon();
    if (icon.isNull())
        return QImage();
    const DpiScaler scaler(this);
    QImage image = icon.toImage(QSizeF(m_style->iconSize()), scaler, Qt::KeepAspectRatio);
    // A grey icon takes the text colour and a coloured one keeps its own, unless the style gives a
    // valid icon colour, which is applied last to both.
    if (image.isGrayscale())
        image = ColorFilter(0, 0, 0, m_style->textColor(this)).applied(image);
    const QColor iconColor = m_style->iconColor(this);
    if (iconColor.isValid())
        image = ColorFilter(0, 0, 0, iconColor).applied(image);
    image.setDevicePixelRatio(1);
    return image;
}

// Measures and draws in device pixels, which is why the text and icon ratios are set to 1 and the
// real ratio goes on the result. A 16 by 16 icon beside text of 40 by 14 gives a gap of 14 / 2 = 7
// and an image of 63 by 16; in a vertical style the gap is 7 / 4 = 1 and the image 40 by 31.
QImage MButton::renderContent() const
{
    const double p = devicePixelRatioF();
    QImage t = PaintUtil::textToImage(text(), m_style->font(this), m_style->textColor(this), p);
    t.setDevicePixelRatio(1);
    const QImage i = renderIcon();
    const bool vertical = m_style->isVertical();
    int s = i.width() != 0 ? t.height() / 2 : 0;
    if (vertical)
        s /= 4;
    const int w = vertical ? std::max(t.width(), i.width()) : i.width() + t.width() + s;
    const int h = vertical ? t.height() + i.height() + s : std::max(t.height(), i.height());
    if (w < 1 || h < 1)
        return QImage();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        if (!i.isNull()) {
            if (t.isNull())
                painter.drawImage(QPoint((w - i.width()) / 2, (h - i.height()) / 2), i);
            else if (vertical)
                painter.drawImage(QPoint((w - i.width()) / 2, 0), i);
            else
                painter.drawImage(QPoint(0, (h - i.height()) / 2), i);
        }
        if (!t.isNull()) {
            if (vertical)
                painter.drawImage(QPoint(0, i.height() + s), t);
            else
                painter.drawImage(QPoint(i.width() + s, int((h - 1.1 * t.height()) / 2)), t);
        }
    }
    image.setDevicePixelRatio(p);
    return image;
}

QSize MButton::contentSize() const
{
    // The const_cast serves to fill the cache. An image of 126 by 32 at ratio 2 counts as 63 by
    // 16.
    const QImage image = const_cast<MButton*>(this)->contentImage();
    if (image.isNull())
        return QSize(0, 0);
    const double r = image.devicePixelRatio();
    return QSize(int(std::lround(image.width() / r)), int(std::lround(image.height() / r)));
}

QSize MButton::sizeHint() const
{
    const DpiScaler scaler(this);
    const QMargins m = scaler.scaledMargins(m_style->contentMargins());
    const QSize minimum = scaler.scaledSize(m_style->minimumSize());
    const QSize content = contentSize() + QSize(m.left() + m.right(), m.top() + m.bottom());
    // With the base style at 96 DPI, content of 63 by 16 grows by the margins to 91 by 20, and the
    // minimum height lifts that to 91 by 28.
    return content.expandedTo(minimum);
}

QSize MButton::minimumSizeHint() const
{
    return sizeHint();
}

void MButton::keyPressEvent(QKeyEvent* e)
{
    QPushButton::keyPressEvent(e);
    if ((e->key() == Qt::Key_Return && e->modifiers() == Qt::NoModifier)
        || (e->key() == Qt::Key_Enter && e->modifiers() == Qt::KeypadModifier))
        click();
}

void MButton::enterEvent(QEnterEvent* e)
{
    QPushButton::enterEvent(e);
    if (m_style->frameWidth() == 0)
        setCursor(Qt::PointingHandCursor);
    update();
}

void MButton::leaveEvent(QEvent* e)
{
    QPushButton::leaveEvent(e);
    if (m_style->frameWidth() == 0)
        setCursor(Qt::ArrowCursor);
    update();
}

void MButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DpiScaler scaler(this);
    double f = scaler.scaledF(m_style->frameWidth());
    // Focus thickens an existing frame to at least two design pixels; a frameless style shows no
    // focus frame.
    if (hasFocus() && f > 0)
        f = std::max(f, scaler.scaledF(2.0));
    const double r0 = scaler.scaledF(m_style->radius());
    // Inset by half the pen so that the stroke stays inside the widget: with f = 2 and a width of
    // 100, the pen covers 0 to 100.
    const QRectF rect(f / 2, f / 2, width() - f, height() - f);
    if (f > 0)
        painter.setPen(QPen(hasFocus() ? palette().brush(QPalette::Highlight).color() : m_style->frameColor(this), f));
    else
        painter.setPen(QPen(QColor(0, 0, 0, 0)));
    painter.setBrush(m_style->backgroundColor(this));
    const double r = std::max(0.0, std::min(r0, std::min(rect.width(), rect.height()) / 2));
    painter.drawRoundedRect(rect, r, r, Qt::AbsoluteSize);
    painter.setBrush(Qt::NoBrush);

    const QImage image = contentImage();
    if (image.isNull())
        return;
    const double lw = image.width() / image.devicePixelRatio();
    const double lh = image.height() / image.devicePixelRatio();
    painter.drawImage(QPointF(std::trunc(width() / 2.0 - lw / 2), std::trunc(height() / 2.0 - lh / 2)), image);
}

void MButton::showEvent(QShowEvent* e)
{
    QPushButton::showEvent(e);
    if (m_action) {
        m_action->blockSignals(false);
        matchToAction();
    }
}

void MButton::hideEvent(QHideEvent* e)
{
    QPushButton::hideEvent(e);
    // Just the button's own action is silenced; one with another parent may serve other widgets
    // too. showEvent() lifts the block.
    if (m_action && m_action->parent() == this)
        m_action->blockSignals(true);
}

bool MButton::hitButton(const QPoint& pos) const
{
    return pos.x() >= 0 && pos.y() >= 0 && pos.x() <= width() && pos.y() <= height();
}

#include "moc_MButton.cpp"
