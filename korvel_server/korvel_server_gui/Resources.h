#pragma once

// The application icon, rendered once from the program's SVG at the usual icon sizes; the window
// and the tray icon use it. One instance, made on first use. GUI thread only.

#include <qtaux_gui/icons/SvgIcon.h>

#include <QIcon>

class Resources
{
public:
    static const Resources& instance();

    const QIcon& appIcon() const { return m_appIcon; }

private:
    Resources();

    SvgIcon m_appSvgIcon;
    QIcon m_appIcon;
};
