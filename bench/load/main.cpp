// korvel_load: the client side of the message path at scale. See bench/README.md.

#include "Client.h"
#include "EchoServer.h"
#include "Net.h"
#include "Server.h"
#include "Wire.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>

#include <openssl/opensslv.h>
#include <openssl/pem.h>
#include <sqlite3.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <arpa/inet.h>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace client_server_protocol;

namespace load
{
namespace
{
// Exit status for a run that could not measure anything because the server lacks a request. finish
// and report both print a SKIP line with it.
constexpr int kSkip = 77;
// The created users get this password and the clients log in with it. The logins scenario also
// hashes it to time one verification, so both sides work on the same input.
const QString kUserPassword = QStringLiteral("Load-Test-Pass-7391!");

// The settings of one run. parseOptions assigns every field, so in a run the defaults of the
// command line apply and not the ones here: the ping interval, for example, becomes 10 s.
struct Options
{
    QString scenario;
    QString serverProgram;
    QString attach;
    // -1 stands for an unknown pid: /proc has no such entry, so the server's CPU and memory
    // figures stay 0 while the run itself works.
    pid_t serverPid = -1;
    QString adminUser = QStringLiteral("admin");
    QString adminPassword;
    QString storage;
    QString hashCost;
    bool hashCostGiven = false;
    QString prepare = QStringLiteral("requests");
    QString userPrefix = QStringLiteral("load");
    int users = 500;
    // Tells a given --users from its default, since idle otherwise derives the number of users
    // from the sessions.
    bool usersGiven = false;
    int senders = 10;
    double rate = 100;
    double duration = 60;
    int sessions = 50000;
    int clients = 16;
    int threads = 4;
    int wave = 512;
    double drain = 10;
    double pingInterval = 30;
    std::vector<int> serverCpus;
    std::vector<int> loadCpus;
    bool json = false;
    bool check = false;
    bool keepStorage = false;
    bool asAdmin = false;
    bool reconnect = false;
    bool resume = false;
    QString certificate;
    QString privateKey;
};

// Fatal faults of the run itself: exit code 1 with the reason, or 77 (skip) for a server that
// does not handle a request the scenario needs yet.
[[noreturn]] void finish(int code, const QString& text)
{
    std::fprintf(stderr, "%s%s\n", code == kSkip ? "SKIP: " : "korvel_load: ", qPrintable(text));
    // _Exit flushes no streams and runs no destructors, so printed lines would be lost without
    // this. A started server is therefore not stopped by ServerChild but by its parent-death
    // signal, and its storage folder stays on disk for inspection of the log.
    std::fflush(stdout);
    std::_Exit(code);
}

void raiseDescriptorLimit(rlim_t needed)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur >= needed)
        return;
    // Raising the soft limit up to the hard one needs no privilege, raising the hard one does.
    // With limits 1024 and 4096, a need of 1524 succeeds here for any user. A need of 51024 fails
    // without privilege; the fallback then takes the 4096 available, finds it too low and ends the
    // run.
    rlimit wanted{std::max(needed, limit.rlim_cur), std::max(needed, limit.rlim_max)};
    if (setrlimit(RLIMIT_NOFILE, &wanted) != 0) {
        wanted = {limit.rlim_max, limit.rlim_max};
        setrlimit(RLIMIT_NOFILE, &wanted);
        getrlimit(RLIMIT_NOFILE, &limit);
        if (limit.rlim_cur < needed)
            finish(1, QStringLiteral("needs %1 descriptors, the limit is %2 (run as root or raise the hard limit)")
                          .arg(needed).arg(limit.rlim_cur));
    }
}

// CPU seconds of the threads of a process (this one by default) whose names start with `prefix`.
double threadCpuSeconds(const QByteArray& prefix, pid_t process = 0)
{
    // Linux keeps 15 characters of a thread name, which "Thread (pooled)" exactly fills, so a
    // longer prefix would match nothing. A thread that has ended is no longer listed and its time
    // drops out of the sum: take the difference of two calls only while the threads of interest
    // still live.
    double total = 0;
    const QDir tasks(process > 0 ? QStringLiteral("/proc/%1/task").arg(process) : QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        // A thread may end between the listing and this read; it is then skipped.
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith(prefix))
            continue;
        double seconds = 0;
        readStat(tasks.filePath(tid + QStringLiteral("/stat")), &seconds);
        total += seconds;
    }
    return total;
}

QString cpuText(const std::vector<int>& cpus)
{
    QStringList parts;
    for (int cpu : cpus)
        parts << QString::number(cpu);
    return parts.join(u',');
}

// The preparation through the administrator's requests.
class Preparation
{
public:
    explicit Preparation(BlockingClient* admin) : m_admin(admin) {}

    qint64 createRoom(const QString& name)
    {
        // With one request outstanding, the next response belongs to it. The cast below relies on
        // expectResponse, which ends the run on an error and so returns only a successful answer.
        m_admin->send(CreatePublicRoomRequest(Request::nextRequestId(), name));
        const auto response = expectResponse("CreatePublicRoomRequest");
        return static_cast<const CreatePublicRoomResponse*>(response.get())->createdRoomId();
    }

    // The ids of the new users, in order; pipelined in batches.
    QList<qint64> createUsers(const QStringList& names, const QString& password)
    {
        QList<qint64> ids;
        // Each round sends up to 100 requests and then reads as many answers: 250 names make
        // rounds of 100, 100 and 50. The client does not read while it writes, so the round also
        // bounds how many answers can pile up unread.
        for (qsizetype first = 0; first < names.size(); first += 100) {
            const qsizetype last = std::min(names.size(), first + 100);
            for (qsizetype i = first; i < last; ++i)
                m_admin->send(CreateUserRequest(Request::nextRequestId(), names[i], password, UserProperties()));
            for (qsizetype i = first; i < last; ++i) {
                const auto response = expectResponse("CreateUserRequest");
                // Answers are matched by position and not by request id, so ids[i] belongs to
                // names[i] only as long as the server answers in the order of the requests.
                ids << static_cast<const CreateUserResponse*>(response.get())->createdUser().userId();
            }
        }
        return ids;
    }

    void addToRoom(const QList<qint64>& userIds, qint64 roomId)
    {
        // The same rounds as in createUsers. The answers carry nothing that is needed, but each
        // one must be read, or the next request would take a stale answer for its own.
        for (qsizetype first = 0; first < userIds.size(); first += 100) {
            const qsizetype last = std::min(userIds.size(), first + 100);
            for (qsizetype i = first; i < last; ++i)
                m_admin->send(AddUserToPublicRoomRequest(Request::nextRequestId(), userIds[i], roomId));
            for (qsizetype i = first; i < last; ++i)
                expectResponse("AddUserToPublicRoomRequest");
        }
    }

    void importUsers(const QStringList& names, const QString& password, qint64 roomId)
    {
        QList<UserToImport> users;
        FlatSet<qint64> rooms;
        // Zero or a negative id means no room: the users are then imported with an empty set of
        // rooms.
        if (roomId > 0)
            rooms = FlatSet<qint64>(QList<qint64>{roomId});
        for (const QString& name : names)
            users << UserToImport(name, password, UserStatus::Active, false, UserProperties(), rooms, FlatSet<qint64>());
        // All users travel in one request and get one answer, so a single refusal ends the run,
        // and no ids of the new users come back.
        m_admin->send(ImportUsersRequest(Request::nextRequestId(), users));
        expectResponse("ImportUsersRequest");
    }

    void setCertificate(const QByteArray& certificatePem, const QByteArray& privateKeyPem)
    {
        // PEM is plain ASCII text, so the Latin-1 conversion keeps every character.
        const ServerSslOptions options(true, QString::fromLatin1(certificatePem), QString::fromLatin1(privateKeyPem), {});
        m_admin->send(SetServerSslOptionsRequest(Request::nextRequestId(), options, false));
        expectResponse("SetServerSslOptionsRequest");
    }

private:
    // Takes the next response as the answer to the oldest open request; `what` only names it in
    // messages. It returns just for success: a closed connection, an error event or an error code
    // ends the process, so callers need no error path.
    std::unique_ptr<NetworkMessage> expectResponse(const char* what)
    {
        auto message = m_admin->nextResponse();
        if (!message)
            finish(1, QStringLiteral("the server closed the administrator's connection during ") + QLatin1String(what));
        if (message->type() == NetworkMessageType::ServerErrorEvent) {
            const QString text = static_cast<const ServerErrorEvent*>(message.get())->explanation();
            // The server's text for a request type it has no handler for. This ends as a skip,
            // while any other error event is a failure.
            if (text.startsWith(QLatin1String("Unhandled case")))
                finish(kSkip, QStringLiteral("the server does not handle %1 yet (%2)").arg(QLatin1String(what), text));
            finish(1, QLatin1String(what) + QStringLiteral(": ") + text);
        }
        // nextResponse hands out only responses and ServerErrorEvent, and the latter never gets
        // past the block above, so the static cast holds.
        const auto* response = static_cast<const Response*>(message.get());
        if (response->error().errorCode() != ResponseErrorCode::NoError)
            finish(1, QLatin1String(what) + QStringLiteral(" failed: ") + response->error().errorText());
        return message;
    }

    // Borrowed: the caller connects it and logs it in first, and keeps it alive for as long as
    // this object is used.
    BlockingClient* m_admin;
};

// One run from the server's start to the report. exec starts the server and picks a scenario; the
// scenario prepares users, starts workers, connects clients, measures, stops the workers and hands
// its figures to report. The main thread drives all this and only posts work to the workers, which
// own the traffic; it follows them through the atomic counters in WorkerFigures and steers them
// through m_shared.
class Run
{
public:
    explicit Run(const Options& options) : m_options(options) {}
    int exec();

private:
    void startServer();
    // The administrator's certificate instead of the server's self-signed one (a new key type
    // changes what each full handshake costs the server).
    void installCertificate();
    void prepareUsers(const QStringList& names, qint64 roomId);
    QStringList userNames(int count) const;
    void startWorkers();
    // Connects the clients in waves and waits until each is logged in or failed.
    void connectAll();
    uint64_t sum(std::atomic<uint64_t> WorkerFigures::*field) const;
    QString firstError() const;
    void progress(double seconds, const QString& line);
    int room();
    int idle();
    int logins();
    int selfCheck();
    int report(QJsonObject figures, int code);
    bool checkAgreement(uint64_t created, QJsonObject* figures);

    Options m_options;
    std::unique_ptr<ServerChild> m_server;
    std::unique_ptr<EchoServer> m_echo;
    // The process whose /proc figures are read; -1 for an attached server without --server-pid.
    pid_t m_serverPid = -1;
    sockaddr_in m_address{};
    Shared m_shared;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::unique_ptr<WorkerFigures>> m_figures;
    // Clients hold pointers to m_shared and to an entry of m_figures. Declared last of the four,
    // they are destroyed first, so those pointers stay valid; each scenario stops the workers
    // before it returns, since the workers in turn use the clients.
    std::vector<std::unique_ptr<Client>> m_clients;
    QJsonArray m_progress;
    // Negative until an import was timed, so the report can tell "no import" from a fast one.
    double m_importMillis = -1;
    // Filled only by installCertificate; the report prints "self-signed" while it is empty.
    QString m_serverKey;
};

QStringList Run::userNames(int count) const
{
    QStringList names;
    // With the prefix "load", index 7 gives "load_00007". The result depends only on the prefix
    // and the count, so a second call yields the very names that prepareUsers created. From index
    // 100000 on the number simply grows wider.
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1_%2").arg(m_options.userPrefix).arg(i, 5, 10, QLatin1Char('0'));
    return names;
}

void Run::startServer()
{
    m_address.sin_family = AF_INET;
    if (!m_options.attach.isEmpty()) {
        const qsizetype colon = m_options.attach.lastIndexOf(u':');
        m_address.sin_port = htons(quint16(m_options.attach.mid(colon + 1).toUInt()));
        inet_pton(AF_INET, qPrintable(m_options.attach.left(colon)), &m_address.sin_addr);
        m_serverPid = m_options.serverPid;
        return;
    }
    m_server = std::make_unique<ServerChild>();
    QString error;
    if (!m_server->start(m_options.serverProgram, m_options.storage, m_options.serverCpus, m_options.adminPassword,
                         m_options.hashCost, &error))
        finish(1, error);
    // From here on m_address is complete and in network byte order; installCertificate,
    // prepareUsers and connectAll all rely on it.
    m_serverPid = m_server->pid();
    m_address.sin_port = htons(m_server->port());
    m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
}

namespace
{
QByteArray fileBytes(const QString& path)
{
    // An unreadable file ends the run, so callers always get the content; an empty file gives an
    // empty array.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        finish(1, QStringLiteral("cannot read ") + path);
    return file.readAll();
}

QString certificateKey(const QByteArray& pem)
{
    // The BIO reads the bytes of `pem` in place without copying them, so it is freed before `pem`
    // can go away. Only the first certificate of a chain is parsed.
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509* certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!certificate)
        return {};
    const QString text = keyText(X509_get0_pubkey(certificate));
    X509_free(certificate);
    return text;
}
}

void Run::installCertificate()
{
    const QByteArray certificate = fileBytes(m_options.certificate);
    // A text such as "EC 256", in the same form as peerKey returns it, so the two can be compared
    // directly below.
    const QString wanted = certificateKey(certificate);
    if (wanted.isEmpty())
        finish(1, m_options.certificate + QStringLiteral(" holds no PEM certificate"));
    {
        // The block ends the administrator's connection before the probing starts.
        BlockingClient admin;
        QString error;
        if (!admin.connectTo(m_address, &error) || !admin.login(m_options.adminUser, m_options.adminPassword, &error))
            finish(1, error);
        Preparation(&admin).setCertificate(certificate, fileBytes(m_options.privateKey));
    }
    // The server starts a new listener on the same port with the certificate; until then a new
    // connection may still meet the old one.
    QElapsedTimer waited;
    waited.start();
    // A connection keeps the certificate of its handshake, so each probe needs a new
    // BlockingClient. A refused connection counts like an old certificate: both are tried again
    // after 50 ms, until 10 s have passed.
    while (waited.elapsed() < 10000) {
        BlockingClient probe;
        QString error;
        if (probe.connectTo(m_address, &error) && probe.peerKey() == wanted) {
            m_serverKey = wanted;
            return;
        }
        QThread::msleep(50);
    }
    finish(1, QStringLiteral("the server did not take the certificate of ") + m_options.certificate);
}

void Run::prepareUsers(const QStringList& names, qint64 roomId)
{
    // The administrator's connection lives only for this method; it is closed before any load
    // client connects.
    BlockingClient admin;
    QString error;
    if (!admin.connectTo(m_address, &error) || !admin.login(m_options.adminUser, m_options.adminPassword, &error))
        finish(1, error);
    Preparation preparation(&admin);
    // The id 0 asks for a new room and -1 for none: room passes 0, while idle and logins pass -1
    // and leave out the memberships.
    if (roomId == 0 && m_options.scenario == QLatin1String("room"))
        roomId = preparation.createRoom(QStringLiteral("Load room %1").arg(m_options.userPrefix));
    // Stored before any client exists, since the clients get the room through m_shared;
    // checkAgreement later uses it to select the stored messages.
    m_shared.roomId = roomId;
    // The import creates users and memberships in one request and is timed as a figure of its own.
    // The other way takes one request for each user and, with a room, a second one for the
    // membership.
    if (m_options.prepare == QLatin1String("import")) {
        const QDateTime sentAt = QDateTime::currentDateTime();
        QElapsedTimer timer;
        timer.start();
        preparation.importUsers(names, kUserPassword, roomId);
        m_importMillis = double(timer.nsecsElapsed()) / 1e6;
        std::fprintf(stderr, "import of %d users sent at %s, answered after %.1f ms\n", int(names.size()),
                     qPrintable(sentAt.toString(QStringLiteral("HH:mm:ss.zzz"))), m_importMillis);
        // The server's freeze lines of the import then come before those of the connection wave.
        QThread::sleep(1);
        return;
    }
    const QList<qint64> ids = preparation.createUsers(names, kUserPassword);
    if (roomId > 0)
        preparation.addToRoom(ids, roomId);
}

void Run::startWorkers()
{
    // One WorkerFigures is made for each worker, at the same index. The scenarios give client i
    // the figures i % count, and connectAll gives it the worker i % count, so a client always
    // counts into the figures of the worker that runs it. Changing one of the two rules alone
    // would break that.
    for (int i = 0; i < m_options.threads; ++i) {
        m_workers.push_back(std::make_unique<Worker>(i));
        m_figures.push_back(std::make_unique<WorkerFigures>());
        // Set before the worker starts. The message ids are kept only for checkAgreement, as they
        // grow with the number of messages.
        m_figures.back()->keepIds = m_options.check;
        m_workers.back()->start(m_options.loadCpus);
    }
}

uint64_t Run::sum(std::atomic<uint64_t> WorkerFigures::*field) const
{
    // Relaxed loads are enough for counting, but two sums taken one after the other do not show
    // the same instant: a message can be missing from the first and present in the second.
    uint64_t total = 0;
    for (const auto& figures : m_figures)
        total += ((*figures).*field).load(std::memory_order_relaxed);
    return total;
}

QString Run::firstError() const
{
    // The first worker by index that holds an error wins, which need not be the earliest error in
    // time.
    for (const auto& figures : m_figures) {
        if (const QString error = figures->firstError(); !error.isEmpty())
            return error;
    }
    return QString();
}

void Run::progress(double seconds, const QString& line)
{
    // With --json, standard output must hold nothing but the JSON object, so the progress goes to
    // standard error.
    if (!m_options.json)
        std::printf("[%6.1f s] %s\n", seconds, qPrintable(line));
    else
        std::fprintf(stderr, "[%6.1f s] %s\n", seconds, qPrintable(line));
    std::fflush(stdout);
}

void Run::connectAll()
{
    const size_t total = m_clients.size();
    const size_t wave = size_t(m_options.wave);
    QElapsedTimer timer;
    timer.start();
    double lastLine = 0;
    // Client numbers run on across the waves, and so do the counters: with 1200 clients and waves
    // of 512 the loop below waits for 512, then 1024, then 1200 clients to be ready or failed. The
    // next wave starts only after that.
    for (size_t first = 0; first < total; first += wave) {
        const size_t last = std::min(total, first + wave);
        for (size_t i = first; i < last; ++i) {
            Worker* worker = m_workers[i % m_workers.size()].get();
            Client* client = m_clients[i].get();
            // Beyond one source address's ports, further loopback addresses.
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + uint32_t(i / 25000));
            const bool bindSource = i >= 25000;
            const sockaddr_in to = m_address;
            // The closure runs later on the worker's thread, after this iteration has ended. Hence
            // the addresses are captured by value, and &from points to the closure's own copy; the
            // worker and client pointers stay valid because this object owns both.
            worker->post([worker, client, to, from, bindSource] { worker->connectClient(client, to, bindSource ? &from : nullptr); });
        }
        while (sum(&WorkerFigures::ready) + sum(&WorkerFigures::failed) < last) {
            QThread::msleep(5);
            const double seconds = double(timer.elapsed()) / 1000;
            if (seconds - lastLine >= 1) {
                lastLine = seconds;
                progress(seconds, QStringLiteral("logged in %1 of %2, failed %3").arg(sum(&WorkerFigures::ready))
                                      .arg(total).arg(sum(&WorkerFigures::failed)));
            }
            // The limit covers the whole ramp and not a single wave, because the timer was started
            // before the first one.
            if (seconds > 600)
                finish(1, QStringLiteral("logins did not finish within 600 s"));
        }
        // A failed login stops the ramp after its wave, as the figures of a smaller crowd would
        // not be those asked for; the run then ends below.
        if (sum(&WorkerFigures::failed) > 0)
            break;
    }
    if (const uint64_t failed = sum(&WorkerFigures::failed); failed > 0) {
        const QString error = firstError();
        if (error.contains(QLatin1String("Unhandled case")))
            finish(kSkip, QStringLiteral("the server does not handle a request of the clients yet: ") + error);
        finish(1, QStringLiteral("%1 clients failed to log in; first error: %2").arg(failed).arg(error));
    }
}

int Run::exec()
{
    const QString& scenario = m_options.scenario;
    // Branches off before startServer, because this scenario talks to an EchoServer inside the
    // tool and needs no server process.
    if (scenario == QLatin1String("selfcheck"))
        return selfCheck();
    startServer();
    if (!m_options.certificate.isEmpty())
        installCertificate();
    if (scenario == QLatin1String("room"))
        return room();
    if (scenario == QLatin1String("idle"))
        return idle();
    if (scenario == QLatin1String("logins"))
        return logins();
    finish(1, QStringLiteral("unknown scenario ") + scenario);
}

int Run::room()
{
    const int users = m_options.users;
    // A sender is also a member, so there cannot be more senders than users.
    const int senders = std::min(m_options.senders, users);
    // One socket for each client, plus 1024 for everything else the process opens.
    raiseDescriptorLimit(rlim_t(users) + 1024);
    prepareUsers(userNames(users), 0);
    startWorkers();
    // The interval of one sender, derived from the rate of all of them: 10 senders at 100 messages
    // a second send every 100,000,000 ns, which is one message each 100 ms.
    m_shared.sendIntervalNs = int64_t(1e9 * senders / m_options.rate);
    m_shared.pingIntervalNs = int64_t(m_options.pingInterval * 1e9);
    const QStringList names = userNames(users);
    for (int i = 0; i < users; ++i) {
        // The first clients are the senders and the rest only receive. With 10 senders and 4
        // workers the modulo spreads them as 3, 3, 2 and 2.
        const Client::Role role = i < senders ? Client::Role::Sender : Client::Role::Member;
        m_clients.push_back(std::make_unique<Client>(&m_shared, m_figures[size_t(i) % m_figures.size()].get(), role,
                                                     i, names[i], kUserPassword));
    }
    connectAll();

    // Taken after all logins, so that their cost stays out of the server's CPU figure.
    const ProcFigures before = procFigures(m_serverPid);
    const int64_t durationNs = int64_t(m_options.duration * 1e9);
    // The start lies 100 ms ahead, which leaves the workers time to see it before the first
    // message is due. The end is stored before the start, so there is no moment with a start but
    // no end.
    const int64_t fromNs = nowNs() + 100000000;
    m_shared.sendUntilNs = fromNs + durationNs;
    m_shared.sendFromNs = fromNs;
    QThread::usleep(100000);
    uint64_t lastSent = 0, lastDelivered = 0;
    double lastCpu = before.cpuSeconds;
    int64_t lastNs = fromNs;
    uint64_t deliveredInWindow = 0;
    // The sender gets its own message too, so each created message counts once for every user.
    const uint64_t expectedPerMessage = uint64_t(users);
    for (;;) {
        // Sleeps up to the next whole second from the start: 2300 ms into the run it waits 700 ms.
        // A late wake-up therefore shortens the next sleep and does not shift all later lines.
        QThread::msleep(1000 - (((nowNs() - fromNs) / 1000000) % 1000));
        const int64_t now = nowNs();
        const uint64_t sent = sum(&WorkerFigures::sent);
        const uint64_t delivered = sum(&WorkerFigures::delivered);
        const double cpu = procFigures(m_serverPid).cpuSeconds;
        // The rates use the time that really passed since the last line, not a nominal second.
        const double seconds = double(now - lastNs) / 1e9;
        const bool sending = now < m_shared.sendUntilNs;
        progress(double(now - fromNs) / 1e9,
                 QStringLiteral("%1 sent/s, %2 delivered/s, server CPU %3 %, delivered %4 of %5, %6 connections lost")
                     .arg(double(sent - lastSent) / seconds, 0, 'f', 0)
                     .arg(double(delivered - lastDelivered) / seconds, 0, 'f', 0)
                     .arg(100 * (cpu - lastCpu) / seconds, 0, 'f', 0)
                     .arg(delivered)
                     .arg(sent * expectedPerMessage)
                     .arg(sum(&WorkerFigures::closedLater)));
        lastSent = sent;
        lastDelivered = delivered;
        lastCpu = cpu;
        lastNs = now;
        // The lines fall on whole seconds from the start, so the last one closes the window.
        deliveredInWindow = delivered;
        // Tested after the counters were read, so the last pass still includes the deliveries up
        // to the end of the window.
        if (!sending)
            break;
    }
    // The rest of the deliveries: until every expected one arrived, or the drain time passed.
    const int64_t drainUntil = nowNs() + int64_t(m_options.drain * 1e9);
    while (nowNs() < drainUntil) {
        // Two things must hold before the wait may end early: each sent message was answered, as
        // created or as an error, and each created one reached all users. 6000 created messages
        // for 500 users mean 3,000,000 deliveries. Without the first test, messages still waiting
        // for their answer would be missed.
        const uint64_t answered = sum(&WorkerFigures::created) + sum(&WorkerFigures::createErrors);
        if (answered >= sum(&WorkerFigures::sent)
            && sum(&WorkerFigures::delivered) >= sum(&WorkerFigures::created) * expectedPerMessage)
            break;
        QThread::msleep(20);
    }
    // Read before the workers stop, so that closing all the connections does not count as cost of
    // the messages.
    const ProcFigures after = procFigures(m_serverPid);
    for (auto& worker : m_workers)
        worker->stop();

    // Merging the histograms gives quantiles over all deliveries; averaging the quantiles of
    // single workers would not.
    Histogram latency;
    for (const auto& figures : m_figures)
        latency.merge(figures->latency);
    const uint64_t sent = sum(&WorkerFigures::sent);
    const uint64_t created = sum(&WorkerFigures::created);
    const uint64_t delivered = sum(&WorkerFigures::delivered);
    const double cpuSeconds = after.cpuSeconds - before.cpuSeconds;
    // delivered_per_s uses the count at the end of the window, whereas delivered and
    // delivered_ratio include the drain. The ratio compares with sent × users and not with created
    // × users, so a message the server refused lowers it. The divisions by sent and delivered are
    // guarded, as both can be 0.
    QJsonObject figures{
        {QStringLiteral("users"), users},
        {QStringLiteral("senders"), senders},
        {QStringLiteral("rate"), m_options.rate},
        {QStringLiteral("duration_s"), m_options.duration},
        {QStringLiteral("sent"), double(sent)},
        {QStringLiteral("created"), double(created)},
        {QStringLiteral("create_errors"), double(sum(&WorkerFigures::createErrors))},
        {QStringLiteral("delivered"), double(delivered)},
        {QStringLiteral("sent_per_s"), double(sent) / m_options.duration},
        {QStringLiteral("delivered_per_s"), double(deliveredInWindow) / m_options.duration},
        {QStringLiteral("delivered_ratio"), sent ? double(delivered) / (double(sent) * users) : 0.0},
        {QStringLiteral("latency_p50_ms"), double(latency.quantile(0.5)) / 1000},
        {QStringLiteral("latency_p99_ms"), double(latency.quantile(0.99)) / 1000},
        {QStringLiteral("latency_max_ms"), double(latency.max()) / 1000},
        {QStringLiteral("server_cpu_s"), cpuSeconds},
        {QStringLiteral("server_cpu_us_per_delivery"), delivered ? cpuSeconds * 1e6 / double(delivered) : 0.0},
        {QStringLiteral("server_peak_rss_kib"), double(after.peakRssKiB)},
        {QStringLiteral("connections_lost"), double(sum(&WorkerFigures::closedLater))},
        {QStringLiteral("import_ms"), m_importMillis},
    };
    int code = 0;
    if (created == 0 && firstError().contains(QLatin1String("Unhandled case")))
        code = kSkip; // the server does not take text messages yet
    else if (m_options.check && !checkAgreement(created, &figures))
        code = 1;
    return report(figures, code);
}

bool Run::checkAgreement(uint64_t created, QJsonObject* figures)
{
    // The server's count: the load messages it stored in the room, read after it stopped.
    QStringList faults;
    // Four views must match: what was sent, what the server confirmed, what each client received
    // and what the database holds.
    const uint64_t sent = sum(&WorkerFigures::sent);
    if (created != sent)
        faults << QStringLiteral("%1 messages sent, %2 created").arg(sent).arg(created);
    for (const auto& client : m_clients) {
        // Each client is a member of the room and must have received every created message. One
        // example is enough, since a general loss would otherwise print a line for each client.
        if (client->deliveredHere() != created) {
            faults << QStringLiteral("a client counted %1 deliveries of %2 messages").arg(client->deliveredHere()).arg(created);
            break;
        }
    }
    // A set, because the same message id is seen by many clients and must count once.
    std::set<int64_t> seen;
    for (const auto& figures : m_figures)
        seen.insert(figures->messageIds.begin(), figures->messageIds.end());
    if (!m_server) {
        faults << QStringLiteral("the check needs a server the tool started");
    } else {
        // The server must have ended before its database is read, so that pending writes are done.
        // report calls stop again, which then does nothing.
        m_server->stop();
        const QString path = m_options.storage + QStringLiteral("/storage/korvel_server_database_v9.db");
        sqlite3* db = nullptr;
        std::set<int64_t> stored;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE WHERE ROOM_ID = ?", -1, &statement, nullptr);
            sqlite3_bind_int64(statement, 1, m_shared.roomId);
            // A statement that could not be prepared is null; the stored set then stays empty and
            // the comparisons below report the difference.
            while (statement && sqlite3_step(statement) == SQLITE_ROW)
                stored.insert(sqlite3_column_int64(statement, 0));
            sqlite3_finalize(statement);
        } else {
            faults << QStringLiteral("cannot open ") + path;
        }
        // SQLite hands out a handle even for most failed opens, and that one has to be closed as
        // well; closing null does nothing.
        sqlite3_close(db);
        if (stored.size() != created)
            faults << QStringLiteral("the server stored %1 messages in the room, %2 were created").arg(stored.size()).arg(created);
        // Compares the ids themselves: equal counts could still hide one lost and one foreign
        // message.
        if (stored != seen)
            faults << QStringLiteral("the clients saw %1 message ids, the server stored %2 (or other ones)")
                          .arg(seen.size()).arg(stored.size());
        figures->insert(QStringLiteral("server_stored"), double(stored.size()));
    }
    figures->insert(QStringLiteral("agreement"), faults.isEmpty());
    for (const QString& fault : faults)
        std::fprintf(stderr, "korvel_load: disagreement: %s\n", qPrintable(fault));
    // Zero messages can satisfy all the comparisons above, so a run that created nothing is failed
    // here.
    if (created == 0)
        faults << QStringLiteral("no message was created");
    return faults.isEmpty();
}

int Run::idle()
{
    const int sessions = m_options.sessions;
    // Sessions share users: without --users, 50000 sessions use 1000 users, and session i logs in
    // as user i % 1000, which makes 50 sessions for each. Fewer than 1000 sessions get one user
    // each.
    const int users = m_options.asAdmin ? 1 : m_options.usersGiven ? m_options.users : std::min(sessions, 1000);
    raiseDescriptorLimit(rlim_t(sessions) + 1024);
    const QStringList names = m_options.asAdmin ? QStringList{m_options.adminUser} : userNames(users);
    const QString password = m_options.asAdmin ? m_options.adminPassword : kUserPassword;
    if (!m_options.asAdmin)
        prepareUsers(names, -1);
    // Gives the server time to finish the work of the preparation before its memory is taken as
    // the baseline.
    QThread::sleep(2);
    // Taken before the first client connects, so the CPU and memory differences below cover the
    // logins as well as the idle time.
    const ProcFigures before = procFigures(m_serverPid);
    startWorkers();
    m_shared.pingIntervalNs = int64_t(m_options.pingInterval * 1e9);
    for (int i = 0; i < sessions; ++i)
        m_clients.push_back(std::make_unique<Client>(&m_shared, m_figures[size_t(i) % m_figures.size()].get(),
                                                     Client::Role::Idle, i, names[i % users], password));
    QElapsedTimer ramp;
    ramp.start();
    connectAll();
    const double rampSeconds = double(ramp.elapsed()) / 1000;
    // The hold time starts only after the last login, so --duration does not include the ramp.
    const int64_t holdUntil = nowNs() + int64_t(m_options.duration * 1e9);
    QElapsedTimer timer;
    timer.start();
    while (nowNs() < holdUntil) {
        QThread::sleep(1);
        const ProcFigures now = procFigures(m_serverPid);
        progress(double(timer.elapsed()) / 1000, QStringLiteral("%1 sessions, server RSS %2 MiB, %3 pings answered, %4 lost")
                                                  .arg(sum(&WorkerFigures::ready)).arg(now.rssKiB / 1024)
                                                  .arg(sum(&WorkerFigures::pings)).arg(sum(&WorkerFigures::closedLater)));
    }
    const ProcFigures after = procFigures(m_serverPid);
    for (auto& worker : m_workers)
        worker->stop();
    // KiB become bytes, spread over the sessions: a growth of 512000 KiB for 50000 sessions is
    // about 10486 bytes each. Everything else the process grew by in that time is part of it.
    const double perSession = double(after.rssKiB - before.rssKiB) * 1024 / sessions;
    QJsonObject figures{
        {QStringLiteral("sessions"), sessions},
        {QStringLiteral("users"), users},
        {QStringLiteral("login_ramp_s"), rampSeconds},
        {QStringLiteral("server_rss_before_kib"), double(before.rssKiB)},
        {QStringLiteral("server_rss_after_kib"), double(after.rssKiB)},
        {QStringLiteral("server_bytes_per_session"), perSession},
        {QStringLiteral("server_peak_rss_kib"), double(after.peakRssKiB)},
        {QStringLiteral("server_cpu_s"), after.cpuSeconds - before.cpuSeconds},
        {QStringLiteral("server_threads"), after.threads},
        {QStringLiteral("pings_answered"), double(sum(&WorkerFigures::pings))},
        {QStringLiteral("connections_lost"), double(sum(&WorkerFigures::closedLater))},
    };
    return report(figures, 0);
}

int Run::logins()
{
    const int clients = m_options.clients;
    // One verification at the cost the server's new hashes get.
    PasswordHash::Cost cost;
    // "8,1,1" becomes {8, 1, 1}; a part that is absent reads as 0. The cost is set for this
    // process before make is called below, so the sample hash costs what the server's hashes cost.
    // An empty text leaves the default in place, just as it does in the server.
    if (!m_options.hashCost.isEmpty()) {
        const QStringList parts = m_options.hashCost.split(u',');
        cost = {parts.value(0).toUInt(), parts.value(1).toUInt(), parts.value(2).toUInt()};
        PasswordHash::setCost(cost);
    }
    const QString stored = PasswordHash::make(kUserPassword);
    // Timed on the server's CPUs while it is idle, before and after the run: the cost its own
    // hashes have there, and drift over the run (other load on the machine) shows as a spread.
    const auto verifyTimes = [&] {
        // The main thread borrows the server's CPUs for the timing and gets its own mask back
        // afterwards; otherwise the workers started later would inherit the server's CPUs.
        cpu_set_t own;
        sched_getaffinity(0, sizeof own, &own);
        if (!m_options.serverCpus.empty())
            pinThisThread(m_options.serverCpus);
        std::vector<double> times;
        for (int i = 0; i < 9; ++i) {
            QElapsedTimer timer;
            timer.start();
            PasswordHash::verify(PasswordHash::sha1Hex(kUserPassword), stored);
            times.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
        sched_setaffinity(0, sizeof own, &own);
        // median relies on this order.
        std::sort(times.begin(), times.end());
        return times;
    };
    // Needs a sorted list that is not empty. Of 9 times it takes the fifth; of the 18 merged ones
    // it takes the tenth, the upper of the two in the middle.
    const auto median = [](const std::vector<double>& times) { return times[times.size() / 2]; };
    const int serverCores = m_options.serverCpus.empty() ? int(sysconf(_SC_NPROCESSORS_ONLN)) : int(m_options.serverCpus.size());

    raiseDescriptorLimit(rlim_t(clients) + 1024);
    const QStringList names = m_options.asAdmin ? QStringList{m_options.adminUser} : userNames(clients);
    const QString password = m_options.asAdmin ? m_options.adminPassword : kUserPassword;
    if (!m_options.asAdmin)
        prepareUsers(names, -1);
    const std::vector<double> timesBefore = verifyTimes();
    startWorkers();
    for (int i = 0; i < clients; ++i)
        m_clients.push_back(std::make_unique<Client>(&m_shared, m_figures[size_t(i) % m_figures.size()].get(),
                                                     Client::Role::LoginLoop, i, names[i % names.size()], password));
    // Set before connectAll, so that the clients find their way of ending a session, and the
    // address to connect to again, before the first login.
    m_shared.reconnect = m_options.reconnect;
    m_shared.resume = m_options.resume;
    m_shared.address = m_address;
    connectAll();
    // Each client has logged in once by now; the loop's figures start after that.
    const ProcFigures before = procFigures(m_serverPid);
    // The server hashes on Qt's pool, whose threads are named so: their share of the server's
    // CPU is the hashes' share, steadier than a verify timed apart on this machine.
    const double poolBefore = threadCpuSeconds("Thread (pooled)", m_serverPid);
    const int64_t fromNs = nowNs();
    m_shared.loginLoop = true;
    uint64_t last = 0;
    while (nowNs() - fromNs < int64_t(m_options.duration * 1e9)) {
        QThread::sleep(1);
        const uint64_t logins = sum(&WorkerFigures::logins);
        progress(double(nowNs() - fromNs) / 1e9, QStringLiteral("%1 logins/s, %2 in all").arg(logins - last).arg(logins));
        last = logins;
    }
    const uint64_t logins = sum(&WorkerFigures::logins);
    // The loop sleeps in whole seconds and may overrun the duration, so the rate is taken over the
    // time that really passed.
    const double seconds = double(nowNs() - fromNs) / 1e9;
    m_shared.loginLoop = false;
    // Both CPU readings come before the workers stop: they must cover the same span as the logins,
    // and pool threads that end later would take their time with them.
    const ProcFigures after = procFigures(m_serverPid);
    const double poolSeconds = threadCpuSeconds("Thread (pooled)", m_serverPid) - poolBefore;
    for (auto& worker : m_workers)
        worker->stop();
    // The logins still in the server's hands finish first.
    for (int i = 0; i < 50; ++i) {
        // Waits until the server uses less than 0.02 s of CPU in 200 ms, a tenth of one core, for
        // at most 50 rounds or about 10 s. The second timing would otherwise compete with leftover
        // logins. Without a known pid both readings are 0 and the first round ends it.
        const double cpu = procFigures(m_serverPid).cpuSeconds;
        QThread::msleep(200);
        if (procFigures(m_serverPid).cpuSeconds - cpu < 0.02)
            break;
    }
    const std::vector<double> timesAfter = verifyTimes();
    std::vector<double> allTimes = timesBefore;
    allTimes.insert(allTimes.end(), timesAfter.begin(), timesAfter.end());
    std::sort(allTimes.begin(), allTimes.end());
    const double verifySeconds = median(allTimes);
    // The most logins a second that the cores could hash if they did nothing else: 4 cores at 0.05
    // s for each verification give 80. A measured rate of 60 is then a fraction of 0.75.
    const double hashLimit = serverCores / verifySeconds;
    const double rate = double(logins) / seconds;
    // The pool's share divides by at least 1e-9, so an unknown server pid, with CPU figures of 0,
    // gives 0 and no division by zero.
    QJsonObject figures{
        {QStringLiteral("clients"), clients},
        {QStringLiteral("ends_session_by"), m_options.reconnect ? QStringLiteral("closing the connection") : QStringLiteral("LogoutRequest")},
        {QStringLiteral("logins"), double(logins)},
        {QStringLiteral("logins_per_s"), rate},
        {QStringLiteral("resumed_logins"), double(sum(&WorkerFigures::resumedLogins))},
        {QStringLiteral("verify_ms"), verifySeconds * 1000},
        {QStringLiteral("verify_ms_before"), median(timesBefore) * 1000},
        {QStringLiteral("verify_ms_after"), median(timesAfter) * 1000},
        {QStringLiteral("server_cores"), serverCores},
        {QStringLiteral("hash_limit_per_s"), hashLimit},
        {QStringLiteral("fraction_of_hash_limit"), rate / hashLimit},
        {QStringLiteral("server_cpu_s"), after.cpuSeconds - before.cpuSeconds},
        {QStringLiteral("server_pool_cpu_share"), poolSeconds / std::max(after.cpuSeconds - before.cpuSeconds, 1e-9)},
        {QStringLiteral("server_peak_rss_kib"), double(after.peakRssKiB)},
        {QStringLiteral("connections_lost"), double(sum(&WorkerFigures::closedLater))},
    };
    // No login at all is a failure, unless the first error says that the server does not handle
    // the request, which makes it a skip.
    return report(figures, logins > 0 ? 0 : firstError().contains(QLatin1String("Unhandled case")) ? kSkip : 1);
}

int Run::selfCheck()
{
    const int users = m_options.users;
    const int senders = std::min(m_options.senders, users);
    // Both ends of every connection belong to this process, so each user takes two descriptors.
    raiseDescriptorLimit(rlim_t(users) * 2 + 1024);
    // The echo gets one thread for each server CPU, and one when that list is empty.
    m_echo = std::make_unique<EchoServer>(int(std::max<size_t>(m_options.serverCpus.size(), 1)), m_options.serverCpus);
    m_address.sin_family = AF_INET;
    m_address.sin_port = htons(m_echo->port());
    m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // There is no server to create a room, so a fixed positive id takes its place.
    m_shared.roomId = 1;
    startWorkers();
    m_shared.sendIntervalNs = int64_t(1e9 * senders / m_options.rate);
    m_shared.pingIntervalNs = int64_t(m_options.pingInterval * 1e9);
    for (int i = 0; i < users; ++i) {
        const Client::Role role = i < senders ? Client::Role::Sender : Client::Role::Member;
        m_clients.push_back(std::make_unique<Client>(&m_shared, m_figures[size_t(i) % m_figures.size()].get(), role, i,
                                                     QStringLiteral("echo"), kUserPassword));
    }
    connectAll();
    rusage usageBefore{};
    getrusage(RUSAGE_SELF, &usageBefore);
    const double loadCpuBefore = threadCpuSeconds("load-");
    const int64_t fromNs = nowNs() + 100000000;
    m_shared.sendUntilNs = fromNs + int64_t(m_options.duration * 1e9);
    m_shared.sendFromNs = fromNs;
    uint64_t lastDelivered = 0;
    while (nowNs() < m_shared.sendUntilNs) {
        QThread::sleep(1);
        const uint64_t delivered = sum(&WorkerFigures::delivered);
        progress(double(nowNs() - fromNs) / 1e9, QStringLiteral("%1 delivered/s").arg(delivered - lastDelivered));
        lastDelivered = delivered;
    }
    // Taken before the drain, so that late deliveries do not raise the rate.
    const uint64_t deliveredInWindow = sum(&WorkerFigures::delivered);
    const int64_t drainUntil = nowNs() + int64_t(m_options.drain * 1e9);
    // The echo counts what it wrote, so the wait ends as soon as the clients have counted as much,
    // or when the drain time is over.
    while (nowNs() < drainUntil && sum(&WorkerFigures::delivered) < m_echo->deliveriesWritten())
        QThread::msleep(20);
    // Read while the load threads still exist, because threadCpuSeconds no longer sees a thread
    // that has ended.
    const double loadCpu = threadCpuSeconds("load-") - loadCpuBefore;
    for (auto& worker : m_workers)
        worker->stop();
    rusage usageAfter{};
    getrusage(RUSAGE_SELF, &usageAfter);
    Histogram latency;
    for (const auto& figures : m_figures)
        latency.merge(figures->latency);
    const uint64_t sent = sum(&WorkerFigures::sent);
    const uint64_t delivered = sum(&WorkerFigures::delivered);
    const double deliveredPerSecond = double(deliveredInWindow) / m_options.duration;
    auto seconds = [](const timeval& value) { return double(value.tv_sec) + double(value.tv_usec) / 1e6; };
    // Process CPU time includes the echo's threads; the load's share is what its own CPUs spent.
    const double processCpu = seconds(usageAfter.ru_utime) + seconds(usageAfter.ru_stime)
                              - seconds(usageBefore.ru_utime) - seconds(usageBefore.ru_stime);
    const double ratio = sent ? double(delivered) / (double(sent) * users) : 0.0;
    // Both ends count on their own, so equality shows that the load side neither lost nor doubled
    // a delivery in its counting.
    const bool agrees = delivered == m_echo->deliveriesWritten();
    // The bar is 198,000 deliveries a second. The default 500 users at 100 messages a second
    // produce only 50,000, so reaching it takes a higher --rate, such as 400 for 200,000.
    const bool holds = ratio >= 0.99 && deliveredPerSecond >= 4 * 50000 * 0.99 && agrees;
    QJsonObject figures{
        {QStringLiteral("users"), users},
        {QStringLiteral("senders"), senders},
        {QStringLiteral("rate"), m_options.rate},
        {QStringLiteral("duration_s"), m_options.duration},
        {QStringLiteral("sent"), double(sent)},
        {QStringLiteral("delivered"), double(delivered)},
        {QStringLiteral("echo_written"), double(m_echo->deliveriesWritten())},
        {QStringLiteral("delivered_per_s"), deliveredPerSecond},
        {QStringLiteral("delivered_ratio"), ratio},
        {QStringLiteral("latency_p50_ms"), double(latency.quantile(0.5)) / 1000},
        {QStringLiteral("latency_p99_ms"), double(latency.quantile(0.99)) / 1000},
        {QStringLiteral("latency_max_ms"), double(latency.max()) / 1000},
        {QStringLiteral("process_cpu_s"), processCpu},
        {QStringLiteral("load_threads_cpu_s"), loadCpu},
        {QStringLiteral("load_cpu_us_per_delivery"), delivered ? loadCpu * 1e6 / double(delivered) : 0.0},
        {QStringLiteral("agreement"), agrees},
        {QStringLiteral("sustains_four_times_target"), holds},
    };
    return report(figures, 0);
}

int Run::report(QJsonObject figures, int code)
{
    // Added in both output forms, and also for a run that otherwise succeeded, as a lost
    // connection may explain its figures.
    if (const QString error = firstError(); !error.isEmpty())
        figures.insert(QStringLiteral("first_error"), error);
    if (m_options.json) {
        QJsonObject object{
            {QStringLiteral("command_line"), QJsonArray::fromStringList(QCoreApplication::arguments())},
            {QStringLiteral("scenario"), m_options.scenario},
            {QStringLiteral("versions"),
             QJsonObject{{QStringLiteral("korvel_load"), QStringLiteral(KORVEL_VERSION)},
                         {QStringLiteral("qt"), QLatin1String(qVersion())},
                         {QStringLiteral("openssl"), QLatin1String(OPENSSL_VERSION_TEXT)}}},
            {QStringLiteral("server_cpus"), cpuText(m_options.serverCpus)},
            {QStringLiteral("load_cpus"), cpuText(m_options.loadCpus)},
            {QStringLiteral("load_threads"), m_options.threads},
            {QStringLiteral("server_key"), m_serverKey.isEmpty() ? QStringLiteral("self-signed") : m_serverKey},
            {QStringLiteral("figures"), figures},
        };
        std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Indented).constData());
    } else {
        std::printf("%s:\n", qPrintable(m_options.scenario));
        for (auto it = figures.constBegin(); it != figures.constEnd(); ++it) {
            const QJsonValue value = it.value();
            // Numbers are printed with 8 significant digits, so 12345678 appears in full while
            // 123456789 becomes 1.2345679e+08. The JSON form keeps the full value.
            const QString text = value.isBool() ? (value.toBool() ? QStringLiteral("yes") : QStringLiteral("no"))
                                 : value.isString() ? value.toString()
                                                    : QString::number(value.toDouble(), 'g', 8);
            std::printf("  %-28s %s\n", qPrintable(it.key()), qPrintable(text));
        }
    }
    std::fflush(stdout);
    if (code == kSkip)
        std::fprintf(stderr, "SKIP: the server does not handle a request of the scenario yet: %s\n", qPrintable(firstError()));
    // The server must have ended before its folder is removed, or it could still write there. An
    // attached server has no ServerChild: it is left running and no folder is touched. stop does
    // nothing if checkAgreement already called it.
    if (m_server)
        m_server->stop();
    if (m_server && !m_options.keepStorage)
        QDir(m_options.storage).removeRecursively();
    return code;
}

Options parseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Load generator of the Korvel server: scenarios room, idle, logins, selfcheck"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("scenario"), QStringLiteral("room | idle | logins | selfcheck"));
    // Without a value name the option is a plain switch, read with isSet; without a fallback an
    // absent option reads as an empty text, which the code below takes as "not given".
    auto option = [&parser](const char* name, const char* description, const char* value = nullptr, const char* fallback = nullptr) {
        QCommandLineOption made{QString::fromLatin1(name), QString::fromLatin1(description)};
        if (value)
            made.setValueName(QLatin1String(value));
        if (fallback)
            made.setDefaultValue(QLatin1String(fallback));
        parser.addOption(made);
    };
    option("server", "the server program to start", "path", KORVEL_SERVER_APP_PATH);
    option("attach", "use the running server at HOST:PORT instead", "host:port");
    option("server-pid", "pid of the attached server, for its CPU and memory figures", "pid");
    option("admin-user", "administrator's name", "name", "admin");
    option("admin-password", "administrator's password (made up for a started server)", "password");
    option("storage", "folder for the started server's storage and log (made empty)", "dir");
    option("keep-storage", "keep that folder afterwards");
    option("hash-cost", "KORVEL_PASSWORD_HASH_COST of the started server (default 8,1,1; logins: the default cost)", "m,t,p");
    option("prepare", "how users and memberships are made: requests (CreateUser, AddUserToPublicRoom) or import", "how", "requests");
    option("user-prefix", "prefix of the load users' names", "text", "load");
    option("users", "room: members N; idle: distinct users", "N", "500");
    option("senders", "room: senders M among the members", "M", "10");
    option("rate", "room: messages per second R of all senders", "R", "100");
    option("duration", "seconds D of the timed part", "D", "60");
    option("sessions", "idle: sessions K", "K", "50000");
    option("clients", "logins: clients C", "C", "16");
    option("threads", "load worker threads", "T", "4");
    option("wave", "idle, room: clients that connect and log in at once before the next ones start (a busy server's handshakes may outlast its 10 s detection limit)", "W", "512");
    option("drain", "room: seconds to wait for the last deliveries", "S", "10");
    option("ping-interval", "seconds between the pings of one client (the server drops a client silent for 31.5 s)", "S", "10");
    option("server-cpus", "CPUs of the server", "list", "0-3");
    option("load-cpus", "CPUs of the load", "list", "4-7");
    option("json", "print one JSON object; progress lines go to standard error");
    option("as-admin", "idle, logins: every client logs in as the administrator; no users are made");
    option("reconnect", "logins: end each session by closing the connection (a new TLS connection per login) instead of logging out");
    option("resume", "logins, with --reconnect: each new connection offers the TLS session of the client's last one (a resumed handshake has no server signature)");
    option("certificate", "install this PEM certificate as the administrator's before the run (needs --private-key)", "file");
    option("private-key", "the certificate's PEM private key, without a pass phrase", "file");
    option("check", "room: the clients and the server's stored messages must agree on every delivery (exit 1 if not)");
    // process itself ends the program for --help and for an unknown option, so the code below sees
    // only options that were declared.
    parser.process(arguments);

    Options options;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1)
        parser.showHelp(1);
    options.scenario = positional.first();
    options.serverProgram = parser.value(QStringLiteral("server"));
    options.attach = parser.value(QStringLiteral("attach"));
    // toInt gives 0 for an absent or unreadable pid. 0 becomes -1, because threadCpuSeconds takes
    // 0 as this process and would report the tool's own threads as the server's.
    options.serverPid = pid_t(parser.value(QStringLiteral("server-pid")).toInt());
    if (options.serverPid == 0)
        options.serverPid = -1;
    options.adminUser = parser.value(QStringLiteral("admin-user"));
    options.adminPassword = parser.value(QStringLiteral("admin-password"));
    if (options.adminPassword.isEmpty()) {
        // A running server already has its administrator's password, so it must be given. A
        // started one receives the made-up password through its environment and the tool logs in
        // with the same value.
        if (!options.attach.isEmpty())
            finish(1, QStringLiteral("--attach needs --admin-password"));
        options.adminPassword = QStringLiteral("Adm-%1-x9!").arg(QRandomGenerator::system()->generate64(), 0, 36);
    }
    options.storage = parser.value(QStringLiteral("storage"));
    // The pid in the name keeps tools that run at the same time from emptying each other's folder.
    if (options.storage.isEmpty())
        options.storage = QDir::tempPath() + QStringLiteral("/korvel_load.%1").arg(getpid());
    options.keepStorage = parser.isSet(QStringLiteral("keep-storage"));
    options.hashCostGiven = parser.isSet(QStringLiteral("hash-cost"));
    // A given cost wins. Otherwise logins leaves it empty, so that the server uses its default and
    // the hashing measured is the real one; the other scenarios take a low cost to shorten the
    // preparation.
    options.hashCost = options.hashCostGiven ? parser.value(QStringLiteral("hash-cost"))
                       : options.scenario == QLatin1String("logins") ? QString()
                                                                      : QStringLiteral("8,1,1");
    options.prepare = parser.value(QStringLiteral("prepare"));
    options.userPrefix = parser.value(QStringLiteral("user-prefix"));
    options.users = parser.value(QStringLiteral("users")).toInt();
    options.usersGiven = parser.isSet(QStringLiteral("users"));
    options.senders = parser.value(QStringLiteral("senders")).toInt();
    options.rate = parser.value(QStringLiteral("rate")).toDouble();
    options.duration = parser.value(QStringLiteral("duration")).toDouble();
    options.sessions = parser.value(QStringLiteral("sessions")).toInt();
    options.clients = parser.value(QStringLiteral("clients")).toInt();
    // At least one worker, as connectAll divides by their number; at least one client in a wave,
    // as the loop there would not advance with 0.
    options.threads = std::max(1, parser.value(QStringLiteral("threads")).toInt());
    options.wave = std::max(1, parser.value(QStringLiteral("wave")).toInt());
    options.drain = parser.value(QStringLiteral("drain")).toDouble();
    options.pingInterval = parser.value(QStringLiteral("ping-interval")).toDouble();
    options.serverCpus = parseCpuList(parser.value(QStringLiteral("server-cpus")).toStdString());
    options.loadCpus = parseCpuList(parser.value(QStringLiteral("load-cpus")).toStdString());
    options.json = parser.isSet(QStringLiteral("json"));
    options.check = parser.isSet(QStringLiteral("check"));
    // A count must not fail on a slow machine: the drain ends as soon as everything arrived.
    if (options.check)
        options.drain = std::max(options.drain, 120.0);
    options.asAdmin = parser.isSet(QStringLiteral("as-admin"));
    options.certificate = parser.value(QStringLiteral("certificate"));
    options.privateKey = parser.value(QStringLiteral("private-key"));
    if (options.certificate.isEmpty() != options.privateKey.isEmpty())
        finish(1, QStringLiteral("--certificate and --private-key go together"));
    options.reconnect = parser.isSet(QStringLiteral("reconnect"));
    options.resume = parser.isSet(QStringLiteral("resume"));
    // Text that is not a number reads as 0 and is caught here too. Later code divides by the rate,
    // the duration and the sessions, and takes names modulo the number of users or clients, so
    // none of them may be 0.
    if (options.users < 1 || options.senders < 1 || options.rate <= 0 || options.duration <= 0 || options.sessions < 1
        || options.clients < 1)
        finish(1, QStringLiteral("users, senders, rate, duration, sessions and clients must be positive"));
    if (options.resume && !options.reconnect)
        finish(1, QStringLiteral("--resume needs --reconnect: a logged-out client keeps its connection"));
    return options;
}
}
}

int main(int argc, char* argv[])
{
    // Must exist before QCoreApplication::arguments() is read.
    QCoreApplication application(argc, argv);
    // A server that closes a connection the load still writes to is a figure, not the end of the run.
    std::signal(SIGPIPE, SIG_IGN);
    const load::Options options = load::parseOptions(QCoreApplication::arguments());
    // The main thread starts the server child first: the pinning below is inherited by the
    // workers, not by the server, which gets its own CPUs.
    load::Run run(options);
    // A new thread or process starts with the mask of the thread that creates it. The server
    // child, forked later in exec, therefore begins with these CPUs too, and start replaces them
    // when --server-cpus is not empty.
    if (!options.loadCpus.empty())
        load::pinThisThread(options.loadCpus);
    return run.exec();
}
