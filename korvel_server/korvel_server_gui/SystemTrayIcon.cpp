/*
 * Puts the panel's icon in the tray and turns clicks on it into actions. onActivated toggles the
 * main window on a plain click and makes a new menu on a context click; both routes to show or
 * hide end in WindowUtil::toggleVisibility. Other reasons, a double click among them, do nothing.
 */
#include "SystemTrayIcon.h"

#include "Application.h"
#include "Resources.h"

#include <qtaux_gui/icons/Glyphs.h>
#include <qtaux_gui/misc/WindowUtil.h>
#include <qtaux_gui/widgets/MAction.h>

#include <QCoreApplication>

SystemTrayIcon::SystemTrayIcon(QWidget* mainWindow) : QSystemTrayIcon(mainWindow), m_mainWindow(mainWindow)
{
    setIcon(Resources::instance().appIcon());
    connect(this, &QSystemTrayIcon::activated, this, &SystemTrayIcon::onActivated);
    setVisible(true);
}

SystemTrayIcon::~SystemTrayIcon() = default;

void SystemTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Context)
        (new SystemTrayIconContextMenu(this))->popup();
    else if (reason == QSystemTrayIcon::Trigger)
        WindowUtil::toggleVisibility(m_mainWindow);
}

SystemTrayIconContextMenu::SystemTrayIconContextMenu(SystemTrayIcon* trayIcon) : ContextMenuBase(nullptr)
{
    auto* showHide = new QAction("Show / Hide", this);
    // Taken now, so that the action later needs the window but not the tray icon.
    QWidget* mainWindow = trayIcon->mainWindow();
    connect(showHide, &QAction::triggered, this, [mainWindow] { WindowUtil::toggleVisibility(mainWindow); });
    auto* quit = new MAction("Quit", this);
    quit->setSvgIcon(Glyphs::quit());
    connect(quit, &QAction::triggered, qApp, &Application::quitNow);
    addAction(showHide);
    addSeparator();
    addAction(quit);
}

SystemTrayIconContextMenu::~SystemTrayIconContextMenu() = default;
