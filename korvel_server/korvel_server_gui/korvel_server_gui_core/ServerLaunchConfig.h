#pragma once

// How the panel starts the server program, stored as the section "server_launch": the listen host
// and port, the storage folder and further command-line options in one line. The storage folder's
// default follows the user who runs the panel (PathUtil::defaultStorageDirPath). A plain value;
// GUI thread only.

#include <application_config_core/ConfigSection.h>
#include <application_config_core/ConfigSections.h>

class ServerLaunchConfig : public ConfigSection
{
public:
    ServerLaunchConfig();

    static const QString ClassName; // "ServerLaunchConfig"

    ConfigNode toConfigNode() const override;
    void fromConfigNode(const ConfigNode& node) override;
    QString configSectionClassName() const override { return ClassName; }
    std::unique_ptr<ConfigSection> clone() const override;
    void assign(const ConfigSection& other) override;
    // Strings compared exactly, letter case included.
    bool isEqual(const ConfigSection& other) const override;

    // The section held in `sections`; when there is none, a critical line and one default
    // object kept for the life of the process.
    static const ServerLaunchConfig& getFrom(const ConfigSections& sections);

    QString m_listenHost;
    quint16 m_listenPort;
    QString m_storageDir;
    QString m_otherOptions;
};
