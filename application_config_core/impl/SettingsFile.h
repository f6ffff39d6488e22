#pragma once

// Reads and writes the common sections in the per-user Qt settings. The file holds options that
// may carry a password, so it is kept owner-only (0600) whatever the process's umask.

class ConfigSections;

namespace application_config_core_impl
{
class SettingsFile
{
public:
    SettingsFile() = delete;

    // Each section reads the keys of its group (those of subgroups as "/" paths); a section with
    // nothing stored gets its defaults.
    static void load(ConfigSections* sections);
    // Removes and rewrites the group of every section; a failed write is logged.
    static void save(const ConfigSections& sections);
};
}
