#pragma once

// A four-part program version (major.minor.patch.build), as the server and the control panel
// state their own version. A plain copyable value, usable from any thread. The null value has
// all four parts 0.

#include <QString>

class Version
{
public:
    // The null value.
    Version() = default;
    Version(int major, int minor, int patch, int build);

    // One to four dot-separated decimal parts, each trimmed and fitting 32 bits; missing trailing
    // parts are 0 ("2.5" is 2.5.0.0). Anything else logs a critical "Invalid version format:"
    // line and gives the null value.
    static Version fromString(const QString& text);

    bool isNull() const { return m_isNull; }
    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int patch() const { return m_patch; }
    int build() const { return m_build; }

    // "2.5.2.7".
    QString toString() const;
    // "2.5.2": the build part left out.
    QString toShortString() const;

private:
    bool m_isNull = true;
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    int m_build = 0;
};
