#pragma once

// The owning collection of settings sections: at most one section per class, ordered by class
// name (UTF-16 code units, case-sensitive). Copies clone every section. Equal when both hold the
// same number of sections and each isEqual the one at the same position. A plain value.

#include <application_config_core/ConfigSection.h>

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class XmlContent;

class ConfigSections
{
public:
    ConfigSections();
    // Takes the sections; a second one of a class already taken is dropped (a programming error,
    // stopped on in builds with assertions).
    explicit ConfigSections(std::vector<std::unique_ptr<ConfigSection>> newSections);
    template <typename... Sections>
    static ConfigSections of(std::unique_ptr<Sections>... newSections)
    {
        std::vector<std::unique_ptr<ConfigSection>> list;
        (list.push_back(std::move(newSections)), ...);
        return ConfigSections(std::move(list));
    }

    ConfigSections(const ConfigSections& other);
    ConfigSections& operator=(const ConfigSections& other);
    ConfigSections(ConfigSections&&) noexcept;
    ConfigSections& operator=(ConfigSections&&) noexcept;
    ~ConfigSections();

    friend bool operator==(const ConfigSections& a, const ConfigSections& b);

    QList<const ConfigSection*> sections() const;
    qsizetype size() const { return qsizetype(m_sections.size()); }
    const ConfigSection* findByClassName(const QString& className) const;

    // The held section of `section`'s class takes its values; with none, a critical line and no
    // change.
    void update(const ConfigSection& section);

    // Clones of all of `first` plus those of `second` whose class `first` lacks.
    static ConfigSections merged(const ConfigSections& first, const ConfigSections& second);

    // "config-sections" holding every section.
    void toXml(XmlContent* xml) const;

private:
    std::vector<std::unique_ptr<ConfigSection>> m_sections;
};
