#include "KorvelServerApp.h"

#include <korvel_server_app/CommandLineArgs.h>
#include <korvel_server_app/CommandLineArgsHandler.h>
#include <korvel_server_app/OnlineBackupRequests.h>
#include <korvel_server_app/PasswordHashCostSetting.h>
#include <korvel_server_app/StorageEventDelivery.h>

#include <initial_data_filler/DefaultAccountForms.h>
#include <initial_data_filler/DefaultAccountPasswords.h>
#include <initial_data_filler/InitialDataFiller.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/KorvelServerIdleDetector.h>
#include <korvel_server_core/control_executor/KorvelServerControlExecutor.h>
#include <network_message_processor/NetworkMessageProcessor.h>
#include <http_request_processor/HttpRequestProcessor.h>

#include <engine/Engine.h>

#include <persistent_data_entities/User.h>

#include <storage/CommitGate.h>
#include <storage/StorageCache.h>
#include <storage/StorageException.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageEventScope.h>
#include <storage_impl/StorageImpl.h>
#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <application_logger/ApplicationLogger.h>
#include <execution_monitor/ExecutionMonitor.h>

#include <qtaux_core/misc/PrivateFiles.h>
#include <qtaux_core/prime/EventLoopFreezeLogger.h>
#include <qtaux_core/prime/Version.h>
#include <qtaux_core/process_signals/QuitSignalNotifier.h>

#include <qtaux_network/CaCertificateLoader.h>
#include <qtaux_network/OpenSslThreadState.h>
#include <qtaux_network/TcpListener.h>

#include <korvel_version/KorvelVersion.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLockFile>
#include <QPromise>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace
{
// Runs `work` on Qt's global thread pool; its result comes in the future. The pool thread's crypto
// state goes with the work (certificates are parsed here), not with the thread's exit.
template <typename Work>
QFuture<std::invoke_result_t<Work>> runOnPool(Work work)
{
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        Result result = work();
        releaseOpenSslThreadState();
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

// What this start adds to the storage folder, taken away again when the process ends through
// std::exit before the server listened (a port that is taken, a certificate that cannot be made):
// the folders it made and, on a folder without a database, everything new in it; on a folder with
// a database only the lock file, as the database and its journal must stay. Plain std::filesystem
// at exit: Qt's own statics may be gone by then.
class StartFootprint
{
public:
    // Before anything of the start touches the folder.
    static void note(const QString& storagePath, const QString& databasePath)
    {
        StartFootprint& footprint = instance();
        footprint.m_storage = QFile::encodeName(storagePath).toStdString();
        footprint.m_databaseIsNew = !QFileInfo::exists(databasePath);
        std::error_code error;
        std::filesystem::path missing;
        // Only what surely is not there counts as made by this start; an error stops the walk.
        for (std::filesystem::path path = footprint.m_storage; !path.empty(); path = path.parent_path()) {
            if (std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found)
                break;
            missing = path;
            if (path == path.parent_path())
                break;
        }
        footprint.m_firstMadeFolder = missing;
        footprint.m_entriesBefore.clear();
        if (missing.empty()) {
            for (const auto& entry : std::filesystem::directory_iterator(footprint.m_storage, error))
                footprint.m_entriesBefore.push_back(entry.path().filename());
        }
    }

    // The lock is held: from here on an exit takes back what the start made.
    static void arm(const QString& lockFilePath)
    {
        StartFootprint& footprint = instance();
        footprint.m_lockFile = QFile::encodeName(lockFilePath).toStdString();
        if (!footprint.m_isRegistered) {
            footprint.m_isRegistered = true;
            std::atexit(&StartFootprint::takeBack);
        }
        footprint.m_isArmed = true;
    }

    // The server listens, or the program ends the orderly way.
    static void disarm() { instance().m_isArmed = false; }

private:
    static StartFootprint& instance()
    {
        static StartFootprint footprint;
        return footprint;
    }

    static void takeBack()
    {
        StartFootprint& footprint = instance();
        if (!footprint.m_isArmed)
            return;
        footprint.m_isArmed = false;
        std::error_code error;
        if (!footprint.m_firstMadeFolder.empty()) {
            std::filesystem::remove_all(footprint.m_firstMadeFolder, error);
            return;
        }
        if (!footprint.m_databaseIsNew) {
            std::filesystem::remove(footprint.m_lockFile, error);
            return;
        }
        std::vector<std::filesystem::path> added;
        for (const auto& entry : std::filesystem::directory_iterator(footprint.m_storage, error)) {
            const std::filesystem::path name = entry.path().filename();
            if (std::find(footprint.m_entriesBefore.begin(), footprint.m_entriesBefore.end(), name)
                == footprint.m_entriesBefore.end())
                added.push_back(entry.path());
        }
        for (const std::filesystem::path& path : added)
            std::filesystem::remove_all(path, error);
    }

    std::filesystem::path m_storage;
    std::filesystem::path m_firstMadeFolder;
    std::filesystem::path m_lockFile;
    std::vector<std::filesystem::path> m_entriesBefore;
    bool m_databaseIsNew = false;
    bool m_isArmed = false;
    bool m_isRegistered = false;
};

// Calls `continuation` with the finished future in a later turn of `context`'s thread, unless
// `context` has gone by then.
template <typename T, typename Continuation>
void whenFinished(QObject* context, const QFuture<T>& future, Continuation continuation)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, continuation] {
        watcher->deleteLater();
        continuation(watcher->future());
    });
    watcher->setFuture(future);
}
}

KorvelServerApp::KorvelServerApp(int& argc, char** argv) : QCoreApplication(argc, argv)
{
    QThread::currentThread()->setObjectName(QStringLiteral("MainThread"));
    // The orderly quit: SIGTERM (kill, QProcess::terminate), SIGINT (Ctrl+C) or SIGHUP.
    auto* quitSignals = new QuitSignalNotifier(this);
    connect(quitSignals, &QuitSignalNotifier::quitRequested, this, [] {
        qDebug().noquote() << "Quitting...";
        QCoreApplication::quit();
    });
    new EventLoopFreezeLogger(this, EventLoopFreezeLogger::thresholdFromEnvironment());
    setOrganizationName(QStringLiteral("Korvel"));
    setApplicationName(QStringLiteral("Korvel Server"));
    setApplicationVersion(version().toString());
    start();
}

void KorvelServerApp::start()
{
    m_args = std::make_unique<const CommandLineArgs>(*this);
    const CommandLineArgs& args = *m_args;

    ApplicationLogger::instance()->setSettings(ApplicationLoggerSettings(
        true, !args.logDir().isEmpty(), LogLevel::Debug, 104857600, 50, false, QString(), args.logDir()));
    qInfo().noquote() << "Starting Korvel Server...";
    qInfo().noquote() << QStringLiteral("Version: ") + version().toString();
    PasswordHashCostSetting::applyFromEnvironment();
    // Parsing the CA certificates takes a second on a busy machine: it runs while the storage is
    // opened, and is installed at its place in the start-up, before anything uses TLS.
    m_caCertificates = runOnPool([extraBundleFiles = args.extraCaCertificates()] {
        return CaCertificateLoader::collectCaCertificates(extraBundleFiles);
    });
    QTimer::singleShot(0, this, &KorvelServerApp::openStorage);
}

void KorvelServerApp::openStorage()
{
    const CommandLineArgs& args = *m_args;
    const QString storagePath = QDir(args.storageDir()).absolutePath();
    const QString databasePath = storagePath + QStringLiteral("/") + databaseFileName();
    StartFootprint::note(storagePath, databasePath);
    if (!ensureStorageDir(args.storageDir()))
        return;
    if (!PrivateFiles::createFolder(storagePath)) {
        qCritical() << "Cannot create directory:" << storagePath;
        queueExit(1);
        return;
    }
    if (!V8ToV9DatabaseConvertor().tryToConvertIfNotExists(storagePath)) {
        queueExit(1);
        return;
    }
    m_databaseLockFile = std::make_unique<QLockFile>(databasePath + QStringLiteral(".lock"));
    m_databaseLockFile->setStaleLockTime(0);
    m_databaseLockFile->removeStaleLockFile();
    if (!m_databaseLockFile->tryLock(0)) {
        if (args.createAdmin() || args.changePassword()) {
            qCritical() << "Database is locked by another process. Stop the running server first: '--create-admin' "
                           "and '--change-password' work on a stopped server only.";
        } else {
            qCritical() << "Database is locked by another process.";
        }
        queueExit(1);
        return;
    }
    StartFootprint::arm(databasePath + QStringLiteral(".lock"));
    if (QFileInfo::exists(databasePath))
        qInfo() << "Using existing database: " << databasePath;

    const bool isOpen = runStorageStep([this, &databasePath] {
        // Parentless: the storage cache takes it as its child, and the engine takes the cache.
        m_storageImpl = new StorageImpl(databasePath, nullptr);
        m_storageCache = createStorageCache(m_storageImpl, this);
        // The writes a failed COMMIT lost leave the memory over the database too.
        connect(m_storageImpl->commitGate(), &CommitGate::rolledBack, m_storageCache, &StorageCache::clear);
        m_engine.reset(Engine::create(m_storageCache, this));
    });
    if (isOpen)
        QTimer::singleShot(0, this, &KorvelServerApp::runAdministrativeCommand);
}

void KorvelServerApp::runAdministrativeCommand()
{
    if (!m_args->createAdmin() && !m_args->changePassword()) {
        waitForCaCertificates();
        return;
    }
    const QFuture<QString> storedForm =
        runOnPool([password = m_args->password()] { return User::passwordHashFromPassword(password); });
    whenFinished(this, storedForm, [this](const QFuture<QString>& made) {
        bool isDone = false;
        if (!runStorageStep([this, &made, &isDone] {
                isDone = CommandLineArgsHandler(*m_args, made.result()).execute(m_engine.get());
            }))
            return;
        // A script that asked for the change must see that it did not happen: no server starts.
        if (!isDone) {
            queueExit(1);
            return;
        }
        waitForCaCertificates();
    });
}

void KorvelServerApp::waitForCaCertificates()
{
    whenFinished(this, m_caCertificates, [this](const QFuture<QList<QSslCertificate>>& caCertificates) {
        startServer(caCertificates.result());
    });
}

void KorvelServerApp::startServer(const QList<QSslCertificate>& caCertificates)
{
    const CommandLineArgs& args = *m_args;
    CaCertificateLoader::installCaCertificates(caCertificates);
    m_caCertificates = {};
    const QString attachmentsPath =
        QFileInfo(m_storageImpl->databaseFilePathName()).absolutePath() + QStringLiteral("/attachments");
    KorvelServerConfig config(args.listen(), args.cloud(), attachmentsPath, args.webApiSessionTimeout(),
                              args.mobileSessionTimeout());
    config.setConnectionLimits(args.maxConnectionsPerAddress(), args.maxConnections());
    config.setHoldBounds(args.holdBounds());
    // A port that cannot be bound ends the program here, before the certificate is made on the
    // pool and before a new folder is seeded with accounts whose password a start script would
    // hand out. The probe takes no connection: it is closed at once.
    TcpListener::probeOrExit(config.listenHostPort());
    InitialDataStep initialData = InitialDataStep::Done;
    const bool isBuilt = runStorageStep([this, &args, &config, &initialData] {
        m_server = std::make_unique<KorvelServer>(config, m_engine.get(), this);
        // Nothing acknowledged may be lost: answers and events wait for their turn's COMMIT.
        m_server->setCommitGate(m_storageImpl->commitGate());
        auto* networkMessageProcessor = new NetworkMessageProcessor(m_server.get(), m_server.get());
        connect(m_server.get(), &KorvelServer::networkMessage, networkMessageProcessor,
                &NetworkMessageProcessor::onNetworkMessage);
        HttpRequestProcessor* httpRequestProcessor =
            HttpRequestProcessor::create(m_server.get(), networkMessageProcessor, args.webRootDir(), m_server.get());
        connect(m_server.get(), &KorvelServer::httpRequest, httpRequestProcessor, &HttpRequestProcessor::onHttpRequest);
        WebBodyBounds bodyBounds;
        QString ignored;
        bodyBounds.setAll(args.httpLimits(), &ignored);
        httpRequestProcessor->setBodyBounds(bodyBounds);
        if (args.cloud() && args.idleTimeoutInSec() != 0)
            new KorvelServerIdleDetector(args.idleTimeoutInSec(), m_server->tcpConnectionPool(), this);
        if (args.cloud() && args.controlServer().isValid()) {
            // It reports the bound port, known once the listener exists.
            connect(m_server.get(), &KorvelServer::listening, this, [this, controlServer = args.controlServer()] {
                KorvelServerControlExecutor::create(m_engine.get(), controlServer, m_server->listenHostPort(), this)
                    ->start();
            });
        }
        connect(m_server.get(), &KorvelServer::listening, this, &StartFootprint::disarm);
        connect(m_server.get(), &KorvelServer::listening, this, &KorvelServerApp::running);
        // Makes the attachment file store first, the last of the server core: from here on deleted
        // attachments lose their files.
        initialData = fillInitialData(args.testDataFillerConfig(), m_server.get());
    });
    if (!isBuilt)
        return;
    m_backupRequests = std::make_unique<OnlineBackupRequests>(
        m_storageImpl, QFileInfo(m_storageImpl->databaseFilePathName()).absolutePath());
    switch (initialData) {
    case InitialDataStep::Refused:
        queueExit(1);
        return;
    case InitialDataStep::DefaultAccounts:
        seedDefaultAccounts();
        return;
    case InitialDataStep::Done:
        // A first start makes the certificate on the thread pool: the event loop runs meanwhile.
        m_server->startListening();
        return;
    }
}

void KorvelServerApp::seedDefaultAccounts()
{
    // Nothing listens before the accounts exist: a client that gets in can log in with them.
    const auto forms = std::make_shared<const DefaultAccountForms>(DefaultAccountPasswords::fromEnvironment());
    whenFinished(this, forms->allReady(), [this, forms](const QFuture<void>&) {
        if (runStorageStep([this, &forms] { createDefaultAccounts(m_engine.get(), m_args->cloud(), *forms); }))
            m_server->startListening();
    });
}

bool KorvelServerApp::runStorageStep(const std::function<void()>& step)
{
    try {
        StorageEventScope scope(m_storageImpl, m_storageCache);
        step();
        return true;
    } catch (const StorageException& exception) {
        qCritical() << exception.toString();
        queueExit(1);
        return false;
    }
}

KorvelServerApp::~KorvelServerApp()
{
    StartFootprint::disarm();
    m_backupRequests.reset();
    m_server.reset();
    m_engine.reset();
    m_databaseLockFile.reset();
}

bool KorvelServerApp::notify(QObject* receiver, QEvent* event)
{
    // The storage belongs to the main thread; events of the connections' worker threads pass
    // through here too and must not touch it.
    if (QThread::currentThread() != thread())
        return QCoreApplication::notify(receiver, event);
    return deliverInStorageEventScope(m_storageImpl, m_storageCache, receiver,
                                      [this, receiver, event] { return QCoreApplication::notify(receiver, event); });
}

bool KorvelServerApp::ensureStorageDir(const QString& storageDir)
{
    const QString parentPath = QFileInfo(QDir(storageDir).absolutePath()).absolutePath();
    if (!QDir().mkpath(parentPath)) {
        qCritical() << "Cannot create storage folder:" << parentPath;
        queueExit(1);
        return false;
    }
    return true;
}

int KorvelServerApp::runMonitored(const std::function<int()>& eventLoop)
{
    int result = 0;
    if (ExecutionMonitor::execute([&result, &eventLoop] { result = eventLoop(); }) != 0)
        return 1;
    return result;
}

Version KorvelServerApp::version()
{
    return korvelVersion();
}

QString KorvelServerApp::databaseFileName()
{
    return QStringLiteral("korvel_server_database_v") + QString::number(9) + QStringLiteral(".db");
}

void queueExit(int exitCode)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); });
}

#include "moc_KorvelServerApp.cpp"
