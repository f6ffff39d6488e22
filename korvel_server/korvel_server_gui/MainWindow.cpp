/*
 * Sets up the window and decides what a close request means. closeEvent opens the notice, hides
 * the window at once, or lets it close and quits the program. With the notice, hiding waits until
 * the popup is destroyed, so that path runs through showCloseToTrayPopup and its destroyed
 * handler.
 */
#include "MainWindow.h"

#include "Application.h"
#include "CentralWidget.h"
#include "CloseToTrayPopupWidget.h"
#include "SystemTrayIcon.h"

#include <korvel_server_gui_core/Config.h>
#include <qtaux_core/startup_manager/StartupManager.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/misc/WindowUtil.h>
#include <qtaux_gui/widgets/MPaletteWatcher.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTimer>

MainWindow::MainWindow() : QMainWindow(nullptr)
{
    new MPaletteWatcher(this);
    setCentralWidget(new CentralWidget(this));
    resize(DpiScaler(this).scaledSize(540, 400));
    m_systemTrayIcon = new SystemTrayIcon(this);
    // Shown last, so that it appears at once at its size and with its content (the form may
    // need more width than asked for).
    const GeneralConfig& config = Config::global()->generalConfig();
    // All three conditions must hold: a start by hand shows the window even when the minimized
    // start is set.
    const bool startHidden =
        config.m_startAtSystemStartup && StartupManager::isAutostartLaunch() && config.m_startMinimized;
    if (!startHidden)
        show();
}

MainWindow::~MainWindow()
{
    delete m_systemTrayIcon;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const GeneralConfig& config = Config::global()->generalConfig();
    if (QSystemTrayIcon::isSystemTrayAvailable() && config.m_closeToTray)
    {
        if (config.m_showCloseToTrayNotification)
        {
            showCloseToTrayPopup();
            // Keeps the window open behind the popup until the popup is gone.
            event->ignore();
        }
        else
        {
            WindowUtil::toggleVisibility(this);
        }
        return;
    }
    QMainWindow::closeEvent(event);
    // Queued, so that the close event is finished before the program quits.
    QTimer::singleShot(0, qApp, &Application::quitNow);
}

void MainWindow::showCloseToTrayPopup()
{
    // The QPointer turns null when the popup is deleted, so a repeated close request opens no
    // second popup, while a later one gets a new popup.
    if (m_closeToTrayPopupWidget)
        return;
    m_closeToTrayPopupWidget = new CloseToTrayPopupWidget(this);
    // The popup deletes itself on closing, so destroyed marks its end whether or not Ok was used.
    connect(m_closeToTrayPopupWidget, &QObject::destroyed, this, [this] { WindowUtil::toggleVisibility(this); });
    m_closeToTrayPopupWidget->popup();
}
