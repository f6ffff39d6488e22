#pragma once

// The panel's icon in the system tray: a left click shows or hides the main window, a right click
// opens a fresh menu with "Show / Hide" and "Quit". Lives as a child of the main window.
// GUI thread only.

#include <qtaux_gui/menu/ContextMenuBase.h>

#include <QSystemTrayIcon>

class SystemTrayIcon : public QSystemTrayIcon
{
public:
    explicit SystemTrayIcon(QWidget* mainWindow);
    ~SystemTrayIcon() override;

    QWidget* mainWindow() const { return m_mainWindow; }

    void onActivated(QSystemTrayIcon::ActivationReason reason);

private:
    QWidget* m_mainWindow;
};

// Deletes itself when closed.
class SystemTrayIconContextMenu : public ContextMenuBase
{
public:
    explicit SystemTrayIconContextMenu(SystemTrayIcon* trayIcon);
    ~SystemTrayIconContextMenu() override;
};
