/*
 * Writes, deletes and names this program's autostart desktop entry. Registering deletes the old
 * entry, creates the folder and writes text that has passed through two layers of escaping,
 * stopping at the first step that fails. Both directions take the path from entryFilePath(), so
 * removal finds what registration wrote.
 */
#include <qtaux_core/startup_manager/StartupManagerXdgImpl.h>

#include <qtaux_core/misc/FileUtil.h>
#include <qtaux_core/misc/PrivateFiles.h>
#include <qtaux_core/startup_manager/StartupManager.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
// The string escapes every desktop-entry value needs.
QString escapedValue(const QString& text)
{
    // One pass over the source text, so a backslash added for a newline or tab is not itself
    // escaped again.
    QString result;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': result += QLatin1String("\\\\"); break;
        case '\n': result += QLatin1String("\\n"); break;
        case '\r': result += QLatin1String("\\r"); break;
        case '\t': result += QLatin1String("\\t"); break;
        default: result += c;
        }
    }
    return result;
}

// One Exec argument: quoted, with the characters the quoting rule reserves escaped, and "%" doubled
// so that it is not read as a field code. The string escapes of the value apply on top of this.
QString quotedExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // The backslash goes in ahead of the reserved character, so a$b becomes a\$b inside the
        // quotes.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return quoted + u'"';
}
}

bool StartupManagerXdgImpl::registerApplication()
{
    // Deleting first also removes a symbolic link at this path, so the write below does not go
    // through it to another file.
    if (!unregisterApplication())
        return false;
    const QString path = entryFilePath();
    if (!PrivateFiles::createFolder(QFileInfo(path).absolutePath())) {
        qCritical() << "Cannot create the autostart folder of" << path;
        return false;
    }
    if (!FileUtil::writeAll(path, desktopEntryText(QCoreApplication::applicationFilePath(), entryName()))) {
        qCritical() << "Cannot write the autostart entry" << path;
        return false;
    }
    return true;
}

bool StartupManagerXdgImpl::unregisterApplication()
{
    const QString path = entryFilePath();
    QFile entry(path);
    // exists() follows links and is false for a dangling one; the isSymLink() test makes sure such
    // a link is still deleted.
    if (!entry.exists() && !QFileInfo(path).isSymLink())
        return true;
    if (!entry.remove()) {
        qCritical() << "Cannot delete the autostart entry" << path << ";" << entry.errorString();
        return false;
    }
    return true;
}

QString StartupManagerXdgImpl::entryName()
{
    // Evaluated on the first call only, so the application name must be set before then; later
    // changes have no effect here.
    static const QString s_name = [] {
        QString name = QCoreApplication::applicationName();
        if (name.isEmpty())
            name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // The name becomes a file name in the autostart folder, never a path.
        name.replace(u'/', u'_');
        return name;
    }();
    return s_name;
}

QString StartupManagerXdgImpl::entryFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/autostart/")
         + entryName() + QLatin1String(".desktop");
}

QByteArray StartupManagerXdgImpl::desktopEntryText(const QString& executablePath, const QString& name)
{
    const QString exec = quotedExecArgument(QFileInfo(executablePath).absoluteFilePath()) + u' '
                       + StartupManager::AutostartArgument;
    // Exec is escaped twice, quoting first: /opt/a$b becomes "/opt/a\$b" and is stored as
    // "/opt/a\\$b". Swapping the steps would leave the quoting's own backslashes unescaped.
    const QString text = QLatin1String("[Desktop Entry]\nType=Application\nName=") + escapedValue(name)
                       + QLatin1String("\nExec=") + escapedValue(exec) + u'\n';
    return text.toUtf8();
}
