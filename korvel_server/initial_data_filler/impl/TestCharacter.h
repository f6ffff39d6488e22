#pragma once

// One portrait the filler makes users from. Its base name (up to the first dot) split at every
// "_" gives the display name (the parts joined by blanks, case kept) and the base user name (the
// first part in lower case): "John_Smith.jpg" gives "john" and "John Smith". A plain value.

#include <QString>

class QFileInfo;

namespace initial_data_filler_impl
{
class TestCharacter
{
public:
    TestCharacter() = default;
    TestCharacter(const QString& userName, const QString& displayName, const QString& picturePath);

    static TestCharacter fromPortrait(const QFileInfo& portrait);
    // Files whose suffix is "jpg" in any case.
    static bool isPortrait(const QFileInfo& file);

    bool isNull() const { return m_isNull; }
    const QString& userName() const { return m_userName; }
    const QString& displayName() const { return m_displayName; }
    const QString& picturePath() const { return m_picturePath; }

private:
    bool m_isNull = true;
    QString m_userName;
    QString m_displayName;
    QString m_picturePath;
};
}
