/*
 * Wraps the elements a subclass supplies through toConfigNode in one fixed element, so the
 * section's storage name does not appear in the XML.
 */
#include <application_config_core/ConfigSection.h>

#include <qtaux_core/xml_util/XmlContent.h>

ConfigSection::ConfigSection(const QString& name)
    : m_name(name)
{
}

ConfigSection::~ConfigSection() = default;

void ConfigSection::toXml(XmlContent* xml) const
{
    xml->openTag(QStringLiteral("subsystem-config"));
    toConfigNode().toXml(xml);
    xml->closeTag();
}
