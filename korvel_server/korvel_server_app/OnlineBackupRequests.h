#pragma once

// The administrator's requests for a copy of the database while the server runs: the backup
// script sends SIGUSR1 to the process named in the database's lock file and waits for the result
// in the folder "online-backup" of the storage folder.
//
// SIGUSR1 is blocked in every thread from the first line of main (blockRequestSignal), so that a
// request never ends the program, early in its start or late in its end; it is read through a
// signalfd on the main thread's loop while this object exists, and one that came before waits
// until then.
//
// A request empties the folder (made 0700 when missing) and copies the database with
// OnlineBackup into "<database file>.part" there; a finished copy is renamed to the database
// file's name, a failed one leaves a file "failed" with the reason instead. A folder that cannot be
// emptied or made leaves the reason in "online-backup.failed" next to it, where the script looks
// too (and in the log only, when the storage folder takes no file at all). A request while a
// copy runs abandons that copy for a new one, so a result always began after the latest request.
//
// Main thread only; the storage must outlive this object.

#include <QObject>
#include <QString>

#include <memory>

class OnlineBackup;
class QSocketNotifier;
class StorageImpl;

class OnlineBackupRequests : public QObject
{
public:
    // Before any thread starts: threads inherit the mask.
    static void blockRequestSignal();

    OnlineBackupRequests(StorageImpl* storage, const QString& storageFolder, QObject* parent = nullptr);
    ~OnlineBackupRequests() override;

    static QString folderName() { return QStringLiteral("online-backup"); }
    static QString failureFileName() { return QStringLiteral("failed"); }
    static QString startFailureFileName() { return folderName() + QStringLiteral(".failed"); }

private:
    Q_DISABLE_COPY_MOVE(OnlineBackupRequests)

    void onReadable();
    void startCopy();
    void onCopyFinished(const QString& error);
    void reportFailure(const QString& error);
    void reportStartFailure(const QString& error);

    StorageImpl* m_storage;
    QString m_folder;
    QString m_startFailurePath;
    QString m_databaseFileName;
    int m_signalFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::unique_ptr<OnlineBackup> m_copy;
    qint64 m_copyStartedMs = 0;
};
