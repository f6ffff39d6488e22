#include <korvel_server_gui_core/PathUtil.h>

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
const QString& serverAppBaseName()
{
    static const QString s_name = QStringLiteral("korvel_server_app");
    return s_name;
}
}

QString PathUtil::korvelServerAppPathName()
{
    const QString overridden = qEnvironmentVariable(ServerAppEnvironmentVariable);
    const QString path = overridden.isEmpty()
                           ? QCoreApplication::applicationDirPath() + u'/' + serverAppBaseName()
                           : QFileInfo(overridden).absoluteFilePath();
    if (!QFileInfo::exists(path))
        qCritical() << "File not found:" << path;
    return path;
}

QString PathUtil::korvelServerAppDirPath()
{
    return QFileInfo(korvelServerAppPathName()).absolutePath();
}

QString PathUtil::defaultStorageDirPath()
{
    // Built from the folder, not by cutting " GUI" out of the whole path: a home folder or user
    // name may hold those characters too.
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QFileInfo(appData).absolutePath() + QLatin1String("/Korvel Server");
}
