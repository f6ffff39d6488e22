/*
 * Converts the panel's four switches to and from a ConfigNode, and copies and compares them
 * through the ConfigSection interface. Missing keys take the defaults in fromConfigNode, which the
 * constructor also uses. getFrom looks the section up by ClassName in a collection and falls back
 * to a default object.
 */
#include <korvel_server_gui_core/GeneralConfig.h>

#include <QDebug>

const QString GeneralConfig::ClassName = QStringLiteral("GeneralConfig");

GeneralConfig::GeneralConfig()
    : ConfigSection(QStringLiteral("general"))
{
    // The fields have no initialisers; reading an empty node gives them their first values, so the
    // defaults stand in one place.
    fromConfigNode(ConfigNode());
}

ConfigNode GeneralConfig::toConfigNode() const
{
    ConfigNode node;
    node.setBool(QStringLiteral("m_startAtSystemStartup"), m_startAtSystemStartup);
    node.setBool(QStringLiteral("m_startMinimized"), m_startMinimized);
    node.setBool(QStringLiteral("m_closeToTray"), m_closeToTray);
    node.setBool(QStringLiteral("m_showCloseToTrayNotification"), m_showCloseToTrayNotification);
    return node;
}

void GeneralConfig::fromConfigNode(const ConfigNode& node)
{
    m_startAtSystemStartup = node.getBool(QStringLiteral("m_startAtSystemStartup"), false);
    m_startMinimized = node.getBool(QStringLiteral("m_startMinimized"), false);
    m_closeToTray = node.getBool(QStringLiteral("m_closeToTray"), true);
    m_showCloseToTrayNotification = node.getBool(QStringLiteral("m_showCloseToTrayNotification"), true);
}

std::unique_ptr<ConfigSection> GeneralConfig::clone() const
{
    auto copy = std::make_unique<GeneralConfig>();
    copy->assign(*this);
    return copy;
}

void GeneralConfig::assign(const ConfigSection& other)
{
    // A section of another type leaves this one unchanged.
    if (const auto* that = dynamic_cast<const GeneralConfig*>(&other))
        *this = *that;
}

bool GeneralConfig::isEqual(const ConfigSection& other) const
{
    const auto* that = dynamic_cast<const GeneralConfig*>(&other);
    // A new field must be compared here too and be added to both node functions; assign copies it
    // by itself.
    return that && m_startAtSystemStartup == that->m_startAtSystemStartup
        && m_startMinimized == that->m_startMinimized && m_closeToTray == that->m_closeToTray
        && m_showCloseToTrayNotification == that->m_showCloseToTrayNotification;
}

const GeneralConfig& GeneralConfig::getFrom(const ConfigSections& sections)
{
    if (const auto* found = dynamic_cast<const GeneralConfig*>(sections.findByClassName(ClassName)))
        return *found;
    qCritical().noquote() << QStringLiteral("ConfigSection not found by configSectionClassName=") + ClassName;
    static const GeneralConfig s_defaults;
    return s_defaults;
}
