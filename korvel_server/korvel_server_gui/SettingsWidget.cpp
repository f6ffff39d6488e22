/*
 * Shows the four general settings as check boxes and writes them back to the global store. The
 * constructor builds and lays out the boxes, then fills them from the store; from there on a
 * toggle runs onCheckBoxToggled, which refreshes the dependent boxes' enabled state and saves all
 * four values together. Config::global() must give a store, so the application object has to exist
 * before the widget is made.
 */
#include "SettingsWidget.h"

#include <korvel_server_gui_core/Config.h>
#include <qtaux_gui/check_box/MCheckBox.h>
#include <qtaux_gui/check_box/MCheckBoxesGroup.h>
#include <qtaux_gui/icons/DpiScaler.h>

#include <QSignalBlocker>
#include <QVBoxLayout>

SettingsWidget::SettingsWidget(QWidget* parent) : QWidget(parent)
{
    const auto makeBox = [this](const QString& label) {
        auto* box = new MCheckBox(label, this);
        connect(box, &MCheckBox::toggled, this, &SettingsWidget::onCheckBoxToggled);
        return box;
    };
    m_startAtSystemStartupCheckBox = makeBox("Start the Korvel server at system startup");
    m_startMinimizedCheckBox = makeBox("Start minimized in system tray");
    m_closeToTrayCheckBox = makeBox("Minimize to system tray on close");
    m_showCloseToTrayNotificationCheckBox = makeBox("Notify when minimized to system tray");
    setWindowTitle("Settings");

    const DpiScaler scaler(this);
    const auto indented = [&scaler](QWidget* box) {
        auto* layout = new QVBoxLayout;
        layout->setContentsMargins(scaler.scaled(24), 0, 0, 0);
        layout->addWidget(box);
        return layout;
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(scaler.scaledMargins(5));
    layout->setSpacing(scaler.scaled(5));
    layout->addWidget(m_startAtSystemStartupCheckBox);
    layout->addLayout(indented(m_startMinimizedCheckBox));
    layout->addSpacing(scaler.scaled(8));
    layout->addWidget(m_closeToTrayCheckBox);
    layout->addLayout(indented(m_showCloseToTrayNotificationCheckBox));
    layout->addStretch(1);

    const GeneralConfig& config = Config::global()->generalConfig();
    const std::pair<MCheckBox*, bool> values[] = {
        {m_startAtSystemStartupCheckBox, config.m_startAtSystemStartup},
        {m_startMinimizedCheckBox, config.m_startMinimized},
        {m_closeToTrayCheckBox, config.m_closeToTray},
        {m_showCloseToTrayNotificationCheckBox, config.m_showCloseToTrayNotification}};
    for (const auto& [box, checked] : values)
    {
        // The toggled signals are already connected. Unblocked, the first box set to true would
        // save the boxes behind it as off before they were filled. Because the slot stays silent
        // here, the enabled states are set by hand after the loop.
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    updateEnabledStates();
}

SettingsWidget::~SettingsWidget() = default;

void SettingsWidget::updateEnabledStates()
{
    m_startMinimizedCheckBox->setEnabled(m_startAtSystemStartupCheckBox->isChecked());
    m_showCloseToTrayNotificationCheckBox->setEnabled(m_closeToTrayCheckBox->isChecked());
}

void SettingsWidget::onCheckBoxToggled()
{
    updateEnabledStates();
    // All four fields are overwritten, so the defaults never reach the store. A field added to
    // GeneralConfig without a line here would fall back to its default at each toggle.
    GeneralConfig config;
    config.m_startAtSystemStartup = m_startAtSystemStartupCheckBox->isChecked();
    config.m_startMinimized = m_startMinimizedCheckBox->isChecked();
    config.m_closeToTray = m_closeToTrayCheckBox->isChecked();
    config.m_showCloseToTrayNotification = m_showCloseToTrayNotificationCheckBox->isChecked();
    Config::global()->updateCommonConfigSection(config);
}
