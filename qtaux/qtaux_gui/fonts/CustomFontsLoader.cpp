#include <qtaux_gui/fonts/CustomFontsLoader.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

namespace
{
// The program's folder with a build-tree suffix removed, and the kit's sources found upward from
// it: the smallest lookup the loader needs until the program-wide helper takes its place.
QDir applicationDir()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const qsizetype generated = dir.indexOf(QLatin1String("/GeneratedFiles/"));
    return QDir(generated >= 0 ? dir.left(generated) : dir);
}

QString findKitSourceDir()
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (;;) {
        // The CMakeLists marks the sources; a build tree mirrors the folder names without it.
        if (dir.exists(QStringLiteral("qtaux/qtaux_gui/CMakeLists.txt")))
            return dir.absoluteFilePath(QStringLiteral("qtaux/qtaux_gui"));
        if (!dir.cdUp())
            return {};
    }
}
}

QString CustomFontsLoader::fontFolder()
{
    const QString besideProgram = QDir(applicationDir().absolutePath()).filePath(QStringLiteral("fonts"));
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    const QString kit = findKitSourceDir();
    if (!kit.isEmpty() && QFileInfo(kit + QLatin1String("/third_party/fonts")).isDir())
        return kit + QLatin1String("/third_party/fonts");
    return {};
}

void CustomFontsLoader::loadCustomFontsFromDisk()
{
    loadFontsFromFolder(fontFolder());
}

int CustomFontsLoader::loadFontsFromFolder(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        qWarning() << "Font directory not found: " << folder;
        return 0;
    }
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.ttf")},
                                                             QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                                                             QDir::NoSort);
    if (entries.isEmpty()) {
        qWarning() << "No *.ttf files found in " << folder;
        return 0;
    }
    int loaded = 0;
    for (const QFileInfo& entry : entries) {
        QFile file(entry.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) {
            // One unreadable file must not keep the others out.
            qWarning() << "Cannot open font file: " << entry.absoluteFilePath();
            continue;
        }
        if (QFontDatabase::addApplicationFontFromData(file.readAll()) == -1) {
            qWarning() << "Failed to load font: " << entry.absoluteFilePath();
            continue;
        }
        ++loaded;
    }
    return loaded;
}
