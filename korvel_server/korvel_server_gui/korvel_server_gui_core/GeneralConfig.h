#pragma once

// The panel's own behaviour, stored as the section "general": autostart, start minimized, close
// to the tray and the close-to-tray notice. A plain value; GUI thread only.

#include <application_config_core/ConfigSection.h>
#include <application_config_core/ConfigSections.h>

class GeneralConfig : public ConfigSection
{
public:
    GeneralConfig();

    static const QString ClassName; // "GeneralConfig"

    ConfigNode toConfigNode() const override;
    void fromConfigNode(const ConfigNode& node) override;
    QString configSectionClassName() const override { return ClassName; }
    std::unique_ptr<ConfigSection> clone() const override;
    void assign(const ConfigSection& other) override;
    bool isEqual(const ConfigSection& other) const override;

    // The section held in `sections`; when there is none, a critical line and one default
    // object kept for the life of the process.
    static const GeneralConfig& getFrom(const ConfigSections& sections);

    bool m_startAtSystemStartup;
    bool m_startMinimized;
    bool m_closeToTray;
    bool m_showCloseToTrayNotification;
};
