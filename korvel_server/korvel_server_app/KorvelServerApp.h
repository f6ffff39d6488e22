#pragma once

// The server program's application object: its constructor begins the start-up, its destructor
// runs the shutdown, and its event dispatch keeps one failing handler from taking the server down.
//
// Start-up: the quit signals (SIGTERM, SIGINT, SIGHUP) become an orderly quit; the command line is
// read (a bad one ends the process at once with 1); the logger is configured. The rest runs in
// steps on the event loop, so that no turn holds the main thread for long and a quit signal is
// heard throughout: the storage folder is made, an old version 8 database converted and the
// database lock taken (each failure logs its reason and queues exit code 1), then the SQL storage,
// the storage cache and the engine; the administrative command, once its password is hashed on
// the thread pool (a refused one queues exit code 1: no server starts); once the CA certificates
// are parsed there too, the port is probed (a failed bind ends the process with -1, and takes back
// what this start made in the storage folder: all of a new one, else the lock file), the server core with its request processing and web layer is
// built, and an empty database gets its initial data, the default accounts with passwords hashed
// on the pool; only then, and once the certificate exists, does the listener bind (running). A
// quit before that ends the program with its database consistent: the accounts are written in one
// event, all or none. A StorageException in any step is logged and queues exit code 1; the writes
// of the step that threw are undone.
//
// Shutdown, in this order: the server, the engine (the cache saves its snapshot and the SQL
// storage closes the database), then the lock, whose file goes last.
//
// notify: a StorageException from any handler is logged at critical level and the event counts
// as not handled; the writes of that event are undone and the loop carries on. Main thread only.

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QSslCertificate>

#include <functional>
#include <memory>

class CommandLineArgs;
class Engine;
class KorvelServer;
class OnlineBackupRequests;
class QLockFile;
class StorageCache;
class StorageImpl;
class Version;

class KorvelServerApp : public QCoreApplication
{
    Q_OBJECT

public:
    KorvelServerApp(int& argc, char** argv);
    ~KorvelServerApp() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Creates the folder that is to hold `storageDir` with its missing parents; false (logged,
    // exit code 1 queued) when it cannot.
    static bool ensureStorageDir(const QString& storageDir);

    // The result of `eventLoop` (the code given to exit, 0 after quit), or 1 when a thrown value
    // left it (logged by the execution monitor).
    static int runMonitored(const std::function<int()>& eventLoop);

    static Version version();
    // "korvel_server_database_v9.db".
    static QString databaseFileName();

Q_SIGNALS:
    // The start-up is complete: the storage is open and seeded, the listener bound. Once.
    void running();

private:
    // The steps of the start-up, in this order; each queues the next.
    void start();
    void openStorage();
    void runAdministrativeCommand();
    void waitForCaCertificates();
    void startServer(const QList<QSslCertificate>& caCertificates);
    void seedDefaultAccounts();

    // Runs a step that writes in an event scope of its own: a StorageException is logged, undoes
    // the step's writes and queues exit code 1 (false).
    bool runStorageStep(const std::function<void()>& step);

    std::unique_ptr<const CommandLineArgs> m_args;
    QFuture<QList<QSslCertificate>> m_caCertificates;

    // Declared in the order of creation, so they go in the reverse: server, engine, lock.
    std::unique_ptr<QLockFile> m_databaseLockFile;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<KorvelServer> m_server;
    // Copies the database on the backup script's request; needs the storage, so it goes first.
    std::unique_ptr<OnlineBackupRequests> m_backupRequests;
    // Owned by the engine; what notify's storage scope works on.
    QPointer<StorageImpl> m_storageImpl;
    QPointer<StorageCache> m_storageCache;
};

// Ends the event loop with `exitCode` on its first turn (a zero-delay timer on the application).
void queueExit(int exitCode);
