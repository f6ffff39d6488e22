/*
 * Parses and prints dotted version numbers, accepting a text only when each of its parts converts.
 */
#include <qtaux_core/prime/Version.h>

#include <QDebug>
#include <QStringList>

Version::Version(int major, int minor, int patch, int build)
    : m_isNull(false), m_major(major), m_minor(minor), m_patch(patch), m_build(build)
{
}

Version Version::fromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    int numbers[4] = {0, 0, 0, 0};
    // The limit of 4 also keeps the loop inside numbers, and the loop stops at the first part that
    // fails. Empty text splits into one empty part, which toInt refuses.
    bool ok = !parts.isEmpty() && parts.size() <= 4;
    for (qsizetype i = 0; ok && i < parts.size(); ++i)
        numbers[i] = parts.at(i).trimmed().toInt(&ok, 10);
    if (!ok) {
        qCritical() << "Invalid version format:" << text;
        return {};
    }
    return Version(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QString Version::toString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_major).arg(m_minor).arg(m_patch).arg(m_build);
}

QString Version::toShortString() const
{
    return QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
}
