/*
 * Holds the launch options of the server program and moves them between fields and a ConfigNode.
 * It does not judge whether a launch can use the values: a port of 0, for one, is stored and
 * loaded as it is. Defaults come from fromConfigNode, for a fresh object as for a missing key.
 */
#include <korvel_server_gui_core/ServerLaunchConfig.h>

#include <korvel_server_gui_core/PathUtil.h>

#include <QDebug>

const QString ServerLaunchConfig::ClassName = QStringLiteral("ServerLaunchConfig");

ServerLaunchConfig::ServerLaunchConfig()
    : ConfigSection(QStringLiteral("server_launch"))
{
    fromConfigNode(ConfigNode());
}

ConfigNode ServerLaunchConfig::toConfigNode() const
{
    ConfigNode node;
    node.setString(QStringLiteral("m_listenHost"), m_listenHost);
    node.setUInt16(QStringLiteral("m_listenPort"), m_listenPort);
    node.setString(QStringLiteral("m_storageDir"), m_storageDir);
    node.setString(QStringLiteral("m_otherOptions"), m_otherOptions);
    return node;
}

void ServerLaunchConfig::fromConfigNode(const ConfigNode& node)
{
    m_listenHost = node.getString(QStringLiteral("m_listenHost"), QStringLiteral("127.0.0.1"));
    m_listenPort = node.getUInt16(QStringLiteral("m_listenPort"), 7777);
    // The default path is worked out on each load, even when a folder is stored, because arguments
    // are evaluated before the call.
    m_storageDir = node.getString(QStringLiteral("m_storageDir"), PathUtil::defaultStorageDirPath());
    m_otherOptions = node.getString(QStringLiteral("m_otherOptions"), QString());
}

std::unique_ptr<ConfigSection> ServerLaunchConfig::clone() const
{
    auto copy = std::make_unique<ServerLaunchConfig>();
    copy->assign(*this);
    return copy;
}

void ServerLaunchConfig::assign(const ConfigSection& other)
{
    if (const auto* that = dynamic_cast<const ServerLaunchConfig*>(&other))
        *this = *that;
}

bool ServerLaunchConfig::isEqual(const ConfigSection& other) const
{
    // Null for a section of another type, which then counts as unequal.
    const auto* that = dynamic_cast<const ServerLaunchConfig*>(&other);
    return that && m_listenHost == that->m_listenHost && m_listenPort == that->m_listenPort
        && m_storageDir == that->m_storageDir && m_otherOptions == that->m_otherOptions;
}

const ServerLaunchConfig& ServerLaunchConfig::getFrom(const ConfigSections& sections)
{
    if (const auto* found = dynamic_cast<const ServerLaunchConfig*>(sections.findByClassName(ClassName)))
        return *found;
    qCritical().noquote() << QStringLiteral("ConfigSection not found by configSectionClassName=") + ClassName;
    // Made at the first miss and shared by later ones.
    static const ServerLaunchConfig s_defaults;
    return s_defaults;
}
