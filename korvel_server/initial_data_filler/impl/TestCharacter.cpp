/*
 * Turns a portrait's file name into the names of a user and keeps the picture's absolute path.
 */
#include "TestCharacter.h"

#include <QFileInfo>
#include <QStringList>

namespace initial_data_filler_impl
{
TestCharacter::TestCharacter(const QString& userName, const QString& displayName, const QString& picturePath)
    : m_isNull(false)
    , m_userName(userName)
    , m_displayName(displayName)
    , m_picturePath(picturePath)
{
}

TestCharacter TestCharacter::fromPortrait(const QFileInfo& portrait)
{
    // A name without "_" stays one part, so first() has an element: "anna.jpg" gives "anna" for
    // both names.
    const QStringList parts = portrait.baseName().split(u'_');
    return TestCharacter(parts.first().toLower(), parts.join(u' '), portrait.absoluteFilePath());
}

bool TestCharacter::isPortrait(const QFileInfo& file)
{
    return file.isFile() && file.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0;
}
}
