/*
 * Keeps the SvgIcon as the source and renders the QAction icon from it on a change of icon or
 * palette. The static functions accept any QObject, so code that handles plain actions can ask
 * without casting first.
 */
#include <qtaux_gui/widgets/MAction.h>

#include <qtaux_gui/palette/MPalette.h>

#include <cmath>

MAction::MAction(const SvgIcon& icon, const QString& text, QObject* parent) : QAction(text, parent)
{
    if (!icon.isNull()) {
        m_svgIcon = icon;
        renderIcon();
    }
    connect(MPalette::of(this), &MPalette::changed, this, &MAction::renderIcon);
}

MAction::MAction(const QString& text, QObject* parent) : MAction(SvgIcon(), text, parent)
{
}

MAction::MAction(QObject* parent) : MAction(SvgIcon(), QString(), parent)
{
}

void MAction::renderIcon()
{
    setIcon(m_svgIcon.toIcon(this));
}

void MAction::setSvgIcon(const SvgIcon& icon)
{
    if (icon == m_svgIcon)
        return;
    m_svgIcon = icon;
    renderIcon();
}

// Null and objects of other types get a shared empty icon. It is static because the function
// returns a reference.
const SvgIcon& MAction::svgIconOf(const QObject* action)
{
    static const SvgIcon empty;
    const auto* a = qobject_cast<const MAction*>(action);
    return a ? a->m_svgIcon : empty;
}

bool MAction::isTextRed(const QObject* action)
{
    const auto* a = qobject_cast<const MAction*>(action);
    return a && a->m_isTextRed;
}

QImage MAction::iconImage(const QObject* action, const QSize& size, double devicePixelRatio)
{
    // Size is in logical pixels, the image in device pixels: 16 x 16 at ratio 1.5 gives 24 x 24.
    const QSize pixels(int(std::lround(size.width() * devicePixelRatio)),
                       int(std::lround(size.height() * devicePixelRatio)));
    QImage image;
    const SvgIcon& svg = svgIconOf(action);
    if (!svg.isNull()) {
        image = svg.toImage(pixels, Qt::IgnoreAspectRatio);
    } else if (const auto* a = qobject_cast<const QAction*>(action)) {
        const QPixmap pixmap = a->icon().pixmap(pixels, QIcon::Normal, QIcon::Off);
        // QIcon may deliver a pixmap of another size than requested, so it is scaled to the exact
        // one.
        if (!pixmap.isNull())
            image = pixmap.toImage().scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The ratio is set last, after all scaling in device pixels is done.
    if (!image.isNull())
        image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

#include "moc_MAction.cpp"
