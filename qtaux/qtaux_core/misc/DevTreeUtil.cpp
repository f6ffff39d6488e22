/*
 * Walks up from a program's folder, testing that folder first and then each parent up to the root.
 * One search reads CMake caches to learn the source folder, which may lie elsewhere; the other
 * looks for the kit's marker file and so finds only folders above the program.
 */
#include <qtaux_core/misc/DevTreeUtil.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace
{
// A source file, not a folder: a build tree mirrors the source folders.
const QLatin1String KitMarker("qtaux/qtaux_core/CMakeLists.txt");
const QByteArray SourceDirEntry("CMAKE_HOME_DIRECTORY:INTERNAL=");

// The source tree named by the CMakeCache.txt of `dir`; empty when there is none.
QString sourceDirOfBuildTree(const QDir& dir)
{
    QFile cache(dir.filePath(QStringLiteral("CMakeCache.txt")));
    if (!cache.open(QIODevice::ReadOnly))
        return {};
    while (!cache.atEnd()) {
        // Trimming removes the line ending, which would otherwise become part of the path.
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(SourceDirEntry))
            return QString::fromUtf8(line.mid(SourceDirEntry.size()));
    }
    return {};
}
}

QDir DevTreeUtil::applicationDir()
{
    return applicationDirFor(QCoreApplication::applicationDirPath());
}

QString DevTreeUtil::findKitSourceDir()
{
    return findKitSourceDirFrom(QCoreApplication::applicationDirPath());
}

QDir DevTreeUtil::applicationDirFor(const QString& executableDir)
{
    QDir dir(executableDir);
    do {
        const QString sourceDir = sourceDirOfBuildTree(dir);
        // A cache naming a folder that no longer exists is passed over, and the walk goes on
        // upward.
        if (!sourceDir.isEmpty() && QFileInfo(sourceDir).isDir())
            return QDir(sourceDir);
    } while (dir.cdUp());
    return QDir(executableDir);
}

QString DevTreeUtil::findKitSourceDirFrom(const QString& executableDir)
{
    QDir dir(executableDir);
    do {
        if (QFileInfo(dir.filePath(KitMarker)).isFile())
            return dir.absolutePath();
    } while (dir.cdUp());
    // Unlike applicationDirFor, this does not fall back to the program's folder.
    return {};
}
