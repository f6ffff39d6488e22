/*
 * Copies the given sections at construction, writes them as XML inside a profile element, and
 * turns a request for the options widget into a signal that carries the profile itself and the
 * class name.
 */
#include <application_config_core/Profile.h>

#include <qtaux_core/xml_util/XmlContent.h>

Profile::Profile(const QString& name, const ConfigSections& configSections, bool isActive, QObject* parent)
    : QObject(parent), m_name(name), m_configSections(configSections), m_isActive(isActive)
{
}

void Profile::toXml(XmlContent* xml) const
{
    xml->openTag(QStringLiteral("profile"));
    m_configSections.toXml(xml);
    xml->closeTag();
}

void Profile::showOptionsWidget(QString configSectionClassName)
{
    Q_EMIT showOptionsWidgetRequested(this, configSectionClassName);
}

#include "moc_Profile.cpp"
