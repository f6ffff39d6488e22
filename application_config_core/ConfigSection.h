#pragma once

// A typed settings section, such as the panel's general options. A subclass turns its members into
// a ConfigNode and back; its constructor passes the storage name and then reads an empty node, so
// that each default is stated once, in the getter calls of fromConfigNode. Sections are values:
// the settings store holds its own, callers change copies and hand them back.

#include <application_config_core/ConfigNode.h>

#include <QString>

#include <memory>

class XmlContent;

class ConfigSection
{
public:
    explicit ConfigSection(const QString& name);
    virtual ~ConfigSection();

    virtual ConfigNode toConfigNode() const = 0;
    // Every member from the node, through a typed getter with the member's default.
    virtual void fromConfigNode(const ConfigNode& node) = 0;
    // The class's own name, the same for every object of the class ("GeneralConfig").
    virtual QString configSectionClassName() const = 0;
    virtual std::unique_ptr<ConfigSection> clone() const = 0;
    // Name and values of `other`, a section of the same class.
    virtual void assign(const ConfigSection& other) = 0;
    // All values equal; the name is not compared. False for a section of another class.
    virtual bool isEqual(const ConfigSection& other) const = 0;

    // The storage name ("general").
    QString name() const { return m_name; }
    // "subsystem-config" holding the node's elements.
    void toXml(XmlContent* xml) const;

protected:
    ConfigSection(const ConfigSection&) = default;
    ConfigSection& operator=(const ConfigSection&) = default;

    QString m_name;
};
