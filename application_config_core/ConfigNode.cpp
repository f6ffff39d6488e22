/*
 * Stores text under slash-separated paths and converts it on the way in and out. Reading and
 * writing both take one path segment per level and recurse, but setString goes through child,
 * which creates what is missing, while find goes through findChild and leaves the tree as it is.
 * The typed getters sit on find and the typed setters on setString, so they share one path rule.
 */
#include <application_config_core/ConfigNode.h>

#include <qtaux_core/xml_util/XmlContent.h>

#include <QDebug>

namespace
{
const QString TrueText = QStringLiteral("TRUE");
const QString FalseText = QStringLiteral("FALSE");

// These lines name a value, not a place in the code: they carry no source location.
QDebug critical()
{
    return QMessageLogger().critical();
}
}

ConfigNode::ConfigNode() = default;
ConfigNode::~ConfigNode() = default;
ConfigNode::ConfigNode(ConfigNode&&) noexcept = default;
ConfigNode& ConfigNode::operator=(ConfigNode&&) noexcept = default;

bool ConfigNode::find(const QString& path, QString* value) const
{
    // For "a/b/c" the first slash is at 1: child "a" is asked for "b/c", and its child "b" for
    // "c".
    const qsizetype slash = path.indexOf(u'/');
    if (slash < 0)
        return m_values.find(path, value);
    const ConfigNode* next = findChild(path.left(slash));
    return next && next->find(path.mid(slash + 1), value);
}

QString ConfigNode::getString(const QString& path, const QString& defaultValue) const
{
    QString value;
    return find(path, &value) ? value : defaultValue;
}

bool ConfigNode::getBool(const QString& path, bool defaultValue) const
{
    QString text;
    if (!find(path, &text))
        return defaultValue;
    // Upper-casing makes the comparison ignore case, so "True" is accepted; the critical line
    // below shows this changed text.
    text = text.trimmed().toUpper();
    if (text == TrueText)
        return true;
    if (text == FalseText)
        return false;
    critical() << "Invalid strValue:" << text << "; TRUE or FALSE expected.";
    return defaultValue;
}

quint16 ConfigNode::getUInt16(const QString& path, quint16 defaultValue) const
{
    QString text;
    if (!find(path, &text))
        return defaultValue;
    text = text.trimmed();
    bool ok = false;
    const uint number = text.toUInt(&ok, 10);
    // toUInt accepts a leading plus and values wider than 16 bits, so "+80" and "70000" are turned
    // down here; 65535 is the largest number accepted.
    if (ok && number <= 0xFFFF && !text.startsWith(u'+'))
        return quint16(number);
    critical() << "Cannot parse string" << text << "as " << "quint16" << " (found by name" << path
               << "); Default value will be returned:" << defaultValue << ".";
    return defaultValue;
}

void ConfigNode::setString(const QString& path, const QString& value)
{
    const qsizetype slash = path.indexOf(u'/');
    if (slash < 0)
        m_values.insert(path, value);
    else
        child(path.left(slash)).setString(path.mid(slash + 1), value);
}

void ConfigNode::setBool(const QString& path, bool value)
{
    setString(path, value ? TrueText : FalseText);
}

void ConfigNode::setUInt16(const QString& path, quint16 value)
{
    setString(path, QString::number(value));
}

ConfigNode& ConfigNode::child(const QString& name)
{
    for (Child& existing : m_children) {
        if (existing.name == name)
            return *existing.node;
    }
    // Each node sits behind its own unique_ptr, so references handed out earlier stay valid when
    // the vector grows.
    m_children.push_back(Child{name, std::make_unique<ConfigNode>()});
    return *m_children.back().node;
}

const ConfigNode* ConfigNode::findChild(const QString& name) const
{
    for (const Child& existing : m_children) {
        if (existing.name == name)
            return existing.node.get();
    }
    return nullptr;
}

void ConfigNode::toXml(XmlContent* xml) const
{
    // Values and children are held apart, so a node's values come before its children whatever
    // order they were set in.
    for (qsizetype i = 0; i < m_values.size(); ++i)
        xml->addTextElement(m_values.entryAt(i).first, m_values.entryAt(i).second);
    for (const Child& existing : m_children) {
        xml->openTag(existing.name);
        existing.node->toXml(xml);
        xml->closeTag();
    }
}
