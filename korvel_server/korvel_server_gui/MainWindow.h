#pragma once

// The control panel's window: the central panel, 540 x 400 design pixels, and the tray icon.
// Closing it hides it in the tray when a tray exists and the settings ask for it (the first times
// with a notice); otherwise it ends the program. GUI thread only.

#include <korvel_server_gui/CloseToTrayPopupWidget.h>

#include <QMainWindow>
#include <QPointer>

class SystemTrayIcon;

class MainWindow : public QMainWindow
{
public:
    MainWindow();
    ~MainWindow() override;

    CloseToTrayPopupWidget* closeToTrayPopupWidget() const { return m_closeToTrayPopupWidget; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showCloseToTrayPopup();

    SystemTrayIcon* m_systemTrayIcon = nullptr;
    QPointer<CloseToTrayPopupWidget> m_closeToTrayPopupWidget;
};
