/*
 * Keeps sections sorted by class name, one for each class, by passing them through a std::map when
 * a collection is built from loose sections or merged. That shared order is what lets operator==
 * compare position by position. Copying goes through the virtual clone, so two collections share
 * no section, and update changes the values of a held section without touching the order.
 */
#include <application_config_core/ConfigSections.h>

#include <qtaux_core/xml_util/XmlContent.h>

#include <QDebug>

#include <map>

namespace
{
// Class name to section; std::map orders QString keys by UTF-16 code units.
using SectionsByClass = std::map<QString, std::unique_ptr<ConfigSection>>;

// Moves the sections out and leaves null pointers in the map, so the caller must not read the map
// afterwards.
std::vector<std::unique_ptr<ConfigSection>> inClassOrder(SectionsByClass* byClass)
{
    std::vector<std::unique_ptr<ConfigSection>> sections;
    for (auto& entry : *byClass)
        sections.push_back(std::move(entry.second));
    return sections;
}

// Called for several collections in turn, this gives the earlier ones priority, as a class already
// present is skipped.
void addClonesOfMissingClasses(SectionsByClass* byClass, const ConfigSections& from)
{
    for (const ConfigSection* section : from.sections()) {
        const QString className = section->configSectionClassName();
        if (byClass->find(className) == byClass->end())
            byClass->emplace(className, section->clone());
    }
}
}

ConfigSections::ConfigSections() = default;

ConfigSections::ConfigSections(std::vector<std::unique_ptr<ConfigSection>> newSections)
{
    SectionsByClass byClass;
    for (std::unique_ptr<ConfigSection>& section : newSections) {
        // Null entries are dropped here, because the other methods dereference the held pointers
        // without a check.
        if (!section)
            continue;
        // Read before the move below, which empties the pointer.
        const QString className = section->configSectionClassName();
        const bool isDuplicate = byClass.find(className) != byClass.end();
        Q_ASSERT_X(!isDuplicate, "ConfigSections",
                   qPrintable(QStringLiteral("Duplicated ConfigSection: \"%1\"").arg(className)));
        if (isDuplicate)
            continue; // the first of a class wins; this one dies with newSections
        byClass.emplace(className, std::move(section));
    }
    m_sections = inClassOrder(&byClass);
}

ConfigSections::ConfigSections(const ConfigSections& other)
{
    m_sections.reserve(other.m_sections.size());
    for (const auto& section : other.m_sections)
        m_sections.push_back(section->clone());
}

ConfigSections& ConfigSections::operator=(const ConfigSections& other)
{
    // The clones are made in a temporary and then moved in, so a clone that throws leaves the old
    // sections in place.
    if (this != &other)
        *this = ConfigSections(other);
    return *this;
}

ConfigSections::ConfigSections(ConfigSections&&) noexcept = default;
ConfigSections& ConfigSections::operator=(ConfigSections&&) noexcept = default;
ConfigSections::~ConfigSections() = default;

bool operator==(const ConfigSections& a, const ConfigSections& b)
{
    // Sizes are compared first because the loop uses one index for both vectors.
    if (a.m_sections.size() != b.m_sections.size())
        return false;
    for (size_t i = 0; i < a.m_sections.size(); ++i) {
        if (!a.m_sections[i]->isEqual(*b.m_sections[i]))
            return false;
    }
    return true;
}

QList<const ConfigSection*> ConfigSections::sections() const
{
    // The pointers are borrowed: they end with the collection, or when another one is assigned to
    // it.
    QList<const ConfigSection*> result;
    result.reserve(qsizetype(m_sections.size()));
    for (const auto& section : m_sections)
        result.append(section.get());
    return result;
}

const ConfigSection* ConfigSections::findByClassName(const QString& className) const
{
    for (const auto& section : m_sections) {
        if (section->configSectionClassName() == className)
            return section.get();
    }
    return nullptr;
}

void ConfigSections::update(const ConfigSection& section)
{
    const QString className = section.configSectionClassName();
    for (auto& held : m_sections) {
        if (held->configSectionClassName() == className) {
            // assign writes into the existing object, so pointers from sections() stay valid and
            // the section keeps its position.
            held->assign(section);
            return;
        }
    }
    qCritical() << QStringLiteral("ConfigSection type is not registered: %1. Use ApplicationConfig::register* "
                                  "methods to register this ConfigSection type.")
                       .arg(className);
}

ConfigSections ConfigSections::merged(const ConfigSections& first, const ConfigSections& second)
{
    SectionsByClass byClass;
    addClonesOfMissingClasses(&byClass, first);
    addClonesOfMissingClasses(&byClass, second);
    ConfigSections result;
    // Set directly, without the constructor's duplicate check, as the map already holds one
    // section per class.
    result.m_sections = inClassOrder(&byClass);
    return result;
}

void ConfigSections::toXml(XmlContent* xml) const
{
    xml->openTag(QStringLiteral("config-sections"));
    for (const auto& section : m_sections)
        section->toXml(xml);
    xml->closeTag();
}
