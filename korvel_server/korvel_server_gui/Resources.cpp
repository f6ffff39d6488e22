/*
 * Renders the application's SVG into one QIcon at sizes from 16 to 512 pixels. A failed load or
 * rendering is logged and leaves the icon with the sizes added so far, possibly none.
 */
#include "Resources.h"

#include <QDebug>
#include <QPixmap>

const Resources& Resources::instance()
{
    // The first call needs an existing QGuiApplication, because the constructor creates pixmaps.
    static const Resources resources;
    return resources;
}

Resources::Resources() : m_appSvgIcon(SvgIcon::fromFile(":/korvel_server_gui/korvel_server_gui_icon.svg"))
{
    if (m_appSvgIcon.isNull())
    {
        qCritical() << "Application svg icon is NULL";
        return;
    }
    for (const int side : {16, 24, 32, 48, 64, 128, 256, 512})
    {
        const QImage image = m_appSvgIcon.toImage(QSize(side, side), Qt::IgnoreAspectRatio);
        if (image.isNull())
        {
            qCritical() << "Invalid svgIcon";
            break;
        }
        m_appIcon.addPixmap(QPixmap::fromImage(image), QIcon::Normal, QIcon::Off);
    }
}
