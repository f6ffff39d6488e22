#include "MainWindow.h"

#include "Application.h"
#include "CentralWidget.h"
#include "CloseToTrayPopupWidget.h"
#include "SystemTrayIcon.h"

#include <korvel_server_gui_core/Config.h>
#include <qtaux_core/startup_manager/StartupManager.h>
#include <qtaux_gui/icons/DpiScaler.h>
#include <qtaux_gui/misc/WindowUtil.h>
#include <qtaux_gui/scroll/MScrollArea.h>
#include <qtaux_gui/widgets/MPaletteWatcher.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTimer>

MainWindow::MainWindow() : QMainWindow(nullptr)
{
    new MPaletteWatcher(this);
    // The form's top row, with its fixed field widths, is wider than the window's design size:
    // the window keeps that size and the form scrolls sideways until the window is widened.
    const QSize designSize = DpiScaler(this).scaledSize(540, 400);
    auto* form = new MScrollArea(new CentralWidget(this), this);
    form->setMinimumWidth(designSize.width());
    setCentralWidget(form);
    resize(designSize);
    m_systemTrayIcon = new SystemTrayIcon(this);
    // Shown last, so that it appears at once at its size and with its content.
    const GeneralConfig& config = Config::global()->generalConfig();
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
            event->ignore();
        }
        else
        {
            WindowUtil::toggleVisibility(this);
        }
        return;
    }
    QMainWindow::closeEvent(event);
    QTimer::singleShot(0, qApp, &Application::quitNow);
}

void MainWindow::showCloseToTrayPopup()
{
    if (m_closeToTrayPopupWidget)
        return;
    m_closeToTrayPopupWidget = new CloseToTrayPopupWidget(this);
    connect(m_closeToTrayPopupWidget, &QObject::destroyed, this, [this] { WindowUtil::toggleVisibility(this); });
    m_closeToTrayPopupWidget->popup();
}
