/*
 * Keeps files and folders closed to the group and to others, by a umask for what is created later
 * and by chmod for what exists. tightenFolder runs tighten on the folder and on each file listed
 * in it, while createFolder makes the missing levels itself with mode 0700.
 */
#include "PrivateFiles.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace
{
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

QString octal(mode_t mode)
{
    // The mask drops the file-type bits: 0100644 prints as "0644".
    return QStringLiteral("0") + QString::number(mode & 07777, 8).rightJustified(3, u'0');
}
}

void PrivateFiles::restrictNewFiles()
{
    umask(077);
}

bool PrivateFiles::tighten(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status{};
    // lstat describes a link itself, where stat would describe its target; chmod below would
    // follow the link.
    if (lstat(native.constData(), &status) != 0 || S_ISLNK(status.st_mode))
        return true; // nothing there to open, or a link whose target is not ours to change
    if ((status.st_mode & kOthersBits) == 0)
        return true;
    // Owner and special bits stay: 0755 becomes 0700 and 0664 becomes 0600.
    const mode_t tightened = status.st_mode & 07777 & ~kOthersBits;
    if (chmod(native.constData(), tightened) != 0) {
        qWarning().noquote() << QStringLiteral("Mode %1 of \"%2\" lets other users in and cannot be changed")
                                    .arg(octal(status.st_mode), path);
        return false;
    }
    qWarning().noquote() << QStringLiteral("Mode %1 of \"%2\" let other users in; changed to %3")
                                .arg(octal(status.st_mode), path, octal(tightened));
    return true;
}

bool PrivateFiles::tightenFolder(const QString& folder)
{
    bool ok = tighten(folder);
    const QDir dir(folder);
    // tighten stands before "&& ok" so that one failure does not keep the remaining files from
    // being tightened.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        ok = tighten(dir.filePath(name)) && ok;
    return ok;
}

bool PrivateFiles::createFolder(const QString& folder)
{
    QStringList missing;
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // Climbs to the nearest existing folder; prepending puts parents before children, the order
    // mkdir needs.
    while (!QFileInfo(path).isDir()) {
        if (QFileInfo::exists(path))
            return false; // a file stands where a folder must be
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            return false;
        path = parent;
    }
    for (const QString& level : std::as_const(missing)) {
        // mkdir also fails when someone else has just created the level, which is fine as long as
        // it is a folder.
        if (mkdir(QFile::encodeName(level).constData(), 0700) != 0 && !QFileInfo(level).isDir())
            return false;
    }
    return true;
}
