/*
 * Finds a font folder and registers its files with Qt's application font database. The search runs
 * from the program's folder to the source tree, and an empty path means that neither was found.
 * The loader then logs a warning and registers nothing, so missing fonts do not stop the program.
 */
#include <qtaux_gui/fonts/CustomFontsLoader.h>

#include <qtaux_core/misc/DevTreeUtil.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

QString CustomFontsLoader::fontFolder()
{
    const QString besideProgram = DevTreeUtil::applicationDir().filePath(QStringLiteral("fonts"));
    if (QFileInfo(besideProgram).isDir())
        return besideProgram;
    const QString tree = DevTreeUtil::findKitSourceDir();
    const QString kitFonts = tree + QLatin1String("/qtaux/qtaux_gui/third_party/fonts");
    // Without the check for an empty tree, the path would start at the root of the file system.
    if (!tree.isEmpty() && QFileInfo(kitFonts).isDir())
        return kitFonts;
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
    // Only direct entries of the folder are listed; subfolders are not searched and symbolic links
    // are left out.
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
        // The font is registered from its bytes; -1 is Qt's sign that they were refused.
        if (QFontDatabase::addApplicationFontFromData(file.readAll()) == -1) {
            qWarning() << "Failed to load font: " << entry.absoluteFilePath();
            continue;
        }
        // Counts files, not families: two files of one family add 2.
        ++loaded;
    }
    return loaded;
}
