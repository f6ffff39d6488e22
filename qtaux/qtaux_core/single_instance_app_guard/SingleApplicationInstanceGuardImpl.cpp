#include <qtaux_core/single_instance_app_guard/SingleApplicationInstanceGuardImpl.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace
{
constexpr int WaitMillis = 30000;
constexpr unsigned long ConnectRetryMillis = 20;
// sun_path holds 108 bytes with its terminating zero.
constexpr qsizetype MaxSocketPathBytes = 107;

// The primary of this process, reached by the application's start-up and shut-down routines.
QPointer<SingleApplicationInstanceGuardImpl> s_primary;

QString userName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    return qEnvironmentVariable("USER");
}

QString runtimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QDir::tempPath() : folder;
}

void quitApplication()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}
}

SingleApplicationInstanceGuardImpl::SingleApplicationInstanceGuardImpl(QObject* parent)
    : QObject(parent)
{
    auto lockFile = std::make_unique<QLockFile>(lockFilePath());
    lockFile->setStaleLockTime(0); // a lock is stale when its process is gone, never by age
    m_socket = new QLocalSocket(this);
    // A primary that has just taken the lock may not listen yet, and one that ends meanwhile
    // leaves the lock to this process: try both until the deadline.
    const QDeadlineTimer deadline(WaitMillis);
    for (;;) {
        if (lockFile->tryLock(0)) {
            delete m_socket;
            m_socket = nullptr;
            becomePrimary(std::move(lockFile));
            return;
        }
        const bool primaryHoldsLock = lockFile->error() == QLockFile::LockFailedError;
        m_socket->connectToServer(serverName(), QIODevice::WriteOnly);
        if (m_socket->waitForConnected(int(qMax<qint64>(0, deadline.remainingTime()))))
            return;
        const QLocalSocket::LocalSocketError error = m_socket->error();
        const bool notYetListening =
            error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        if (!primaryHoldsLock || !notYetListening || deadline.hasExpired())
            break;
        m_socket->abort();
        QThread::msleep(ConnectRetryMillis);
    }
    qCritical() << "Failed to connect to QLocalServer:" << m_socket->errorString();
    quitApplication();
}

void SingleApplicationInstanceGuardImpl::becomePrimary(std::unique_ptr<QLockFile> lockFile)
{
    m_lockFile = std::move(lockFile);
    s_primary = this;
    if (QCoreApplication::instance()) {
        startServer();
    } else {
        // The server needs the event dispatcher that the application object brings.
        qAddPreRoutine(&SingleApplicationInstanceGuardImpl::startServerOfPrimary);
    }
    // Sockets must not outlive the dispatcher the application object takes with it.
    qAddPostRoutine(&SingleApplicationInstanceGuardImpl::stopServerOfPrimary);
}

SingleApplicationInstanceGuardImpl::~SingleApplicationInstanceGuardImpl() = default;

bool SingleApplicationInstanceGuardImpl::isPrimary() const
{
    return m_lockFile != nullptr;
}

void SingleApplicationInstanceGuardImpl::sendMessage(const QByteArray& message)
{
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return;
    m_socket->write(message + "\r\n");
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(WaitMillis)) {
            qCritical() << "Failed to send message to QLocalServer:" << m_socket->errorString();
            quitApplication();
            return;
        }
    }
}

QString SingleApplicationInstanceGuardImpl::instanceKey()
{
    static const QString s_key = [] {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(QCoreApplication::applicationName().toUtf8());
        hash.addData(QCoreApplication::organizationName().toUtf8());
        hash.addData(QCoreApplication::organizationDomain().toUtf8());
        hash.addData(userName().toUtf8());
        return QString::fromLatin1(hash.result().toHex());
    }();
    return s_key;
}

QString SingleApplicationInstanceGuardImpl::lockFilePath()
{
    return runtimeFolder() + u'/' + instanceKey() + QLatin1String(".lock");
}

QString SingleApplicationInstanceGuardImpl::serverName()
{
    const QString path = runtimeFolder() + u'/' + instanceKey();
    // A runtime folder too deep for a socket path: Qt's own folder for named servers.
    return QFile::encodeName(path).size() <= MaxSocketPathBytes ? path : instanceKey();
}

void SingleApplicationInstanceGuardImpl::startServerOfPrimary()
{
    if (s_primary)
        s_primary->startServer();
}

void SingleApplicationInstanceGuardImpl::stopServerOfPrimary()
{
    if (s_primary)
        s_primary->stopServer();
}

void SingleApplicationInstanceGuardImpl::startServer()
{
    if (m_server)
        return;
    const QString name = serverName();
    // A socket file left by a primary that ended abnormally.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        qCritical() << "Failed to start QLocalServer:" << m_server->errorString();
        quitApplication();
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleApplicationInstanceGuardImpl::onServerNewConnection);
}

void SingleApplicationInstanceGuardImpl::stopServer()
{
    delete m_server; // with every connection it accepted
    m_server = nullptr;
}

void SingleApplicationInstanceGuardImpl::onServerNewConnection()
{
    QLocalSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    connect(socket, &QLocalSocket::readyRead, this, &SingleApplicationInstanceGuardImpl::onSocketReadyRead);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    readLines(socket);
}

void SingleApplicationInstanceGuardImpl::onSocketReadyRead()
{
    if (auto* socket = qobject_cast<QLocalSocket*>(sender()))
        readLines(socket);
}

void SingleApplicationInstanceGuardImpl::readLines(QLocalSocket* socket)
{
    // An incomplete line stays in the socket's buffer until its end arrives.
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine();
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        Q_EMIT messageFromSecondary(line);
    }
}

#include "moc_SingleApplicationInstanceGuardImpl.cpp"
