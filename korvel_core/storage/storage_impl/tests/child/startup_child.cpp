// Starts the way the programs start, as far as files go: owner-only umask first, the logger with
// a log folder, the version 8 conversion, the storage on the version 9 file; then exits.
// Arguments: the storage folder and the log folder.
#include <application_logger/ApplicationLogger.h>
#include <qtaux_core/misc/PrivateFiles.h>
#include <storage/StorageException.h>
#include <storage_impl/StorageImpl.h>
#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <QCoreApplication>
#include <QDir>

int main(int argc, char** argv)
{
    PrivateFiles::restrictNewFiles();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("startupchild"));
    if (argc != 3)
        return 2;
    const QString storageFolder = QString::fromLocal8Bit(argv[1]);
    ApplicationLogger::instance()->setSettings(ApplicationLoggerSettings(
        true, true, LogLevel::Debug, 0, 10, false, {}, QString::fromLocal8Bit(argv[2])));
    if (!V8ToV9DatabaseConvertor().tryToConvertIfNotExists(storageFolder))
        return 1;
    try {
        StorageImpl storage(QDir(storageFolder).filePath(V8ToV9DatabaseConvertor::v9DatabaseFileName()), nullptr);
    } catch (const StorageException&) {
        return 3;
    }
    return 0;
}
