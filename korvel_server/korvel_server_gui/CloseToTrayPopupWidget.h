#pragma once

// The notice shown when the main window is closed into the tray, with "Don't show this message
// again."; deletes itself when closed. GUI thread only.

#include <qtaux_gui/menu/MMenu.h>

class MCheckBox;

class CloseToTrayPopupWidget : public MMenu
{
public:
    explicit CloseToTrayPopupWidget(QWidget* parent);
    ~CloseToTrayPopupWidget() override;

    MCheckBox* dontShowAgainCheckBox() const { return m_dontShowAgainCheckBox; }
    QAction* okAction() const { return m_okAction; }

private:
    void onOkTriggered();

    MCheckBox* m_dontShowAgainCheckBox;
    QAction* m_okAction = nullptr;
};
