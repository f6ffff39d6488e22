#pragma once

// The panel's settings page: four check boxes bound to the general settings, each toggle saved at
// once (no Apply or Cancel). A box that only matters when another is on is disabled while that one
// is off, and keeps its value. GUI thread only.

#include <QWidget>

class MCheckBox;

class SettingsWidget : public QWidget
{
public:
    explicit SettingsWidget(QWidget* parent = nullptr);
    ~SettingsWidget() override;

private:
    void onCheckBoxToggled();
    void updateEnabledStates();

    MCheckBox* m_startAtSystemStartupCheckBox = nullptr;
    MCheckBox* m_startMinimizedCheckBox = nullptr;
    MCheckBox* m_closeToTrayCheckBox = nullptr;
    MCheckBox* m_showCloseToTrayNotificationCheckBox = nullptr;
};
