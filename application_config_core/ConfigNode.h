#pragma once

// One node of a settings section's key/value tree: named text values in insertion order and named
// child nodes in insertion order. A path names a value through the children: "a/b/c" is the value
// c of the child b of the child a; a path without "/" names a value of the node itself.
//
// The typed getters read what people may have edited by hand: booleans "TRUE"/"FALSE" and
// decimal 16-bit numbers, surrounding white space allowed. A missing value gives the default
// silently; an unreadable one gives the default with one critical line. A node owns its subtree
// and is moved, never shared or copied. One thread at a time.

#include <application_config_core/StringToStringOrderedMap.h>

#include <QString>

#include <memory>
#include <vector>

class XmlContent;

class ConfigNode
{
public:
    ConfigNode();
    ~ConfigNode();
    ConfigNode(ConfigNode&&) noexcept;
    ConfigNode& operator=(ConfigNode&&) noexcept;
    Q_DISABLE_COPY(ConfigNode)

    bool find(const QString& path, QString* value) const;

    QString getString(const QString& path, const QString& defaultValue) const;
    bool getBool(const QString& path, bool defaultValue) const;
    quint16 getUInt16(const QString& path, quint16 defaultValue) const;

    // Create the missing children along the path, then insert or replace the value.
    void setString(const QString& path, const QString& value);
    void setBool(const QString& path, bool value);
    void setUInt16(const QString& path, quint16 value);

    // The child of that name, created empty and appended when missing.
    ConfigNode& child(const QString& name);
    const ConfigNode* findChild(const QString& name) const;

    const StringToStringOrderedMap& values() const { return m_values; }
    qsizetype childCount() const { return qsizetype(m_children.size()); }
    const QString& childNameAt(qsizetype position) const { return m_children.at(size_t(position)).name; }
    const ConfigNode& childAt(qsizetype position) const { return *m_children.at(size_t(position)).node; }

    // One text element per value, then one element per child holding the child's content.
    void toXml(XmlContent* xml) const;

private:
    struct Child
    {
        QString name;
        std::unique_ptr<ConfigNode> node;
    };

    StringToStringOrderedMap m_values;
    std::vector<Child> m_children;
};
