/*
 * Turns the requested accounts into stored users through a chain of calls on one handler. start()
 * fills m_users and shares the passwords with pool tasks through a HashingJob; the last task
 * queues the copying of the hashes into m_users and the first writeBatch(). writeBatch() moves
 * m_nextUser on through writeUsers() and passes the outcome to onBatchStored(), at once or from
 * awaitCommit() when the gate signals. onBatchStored() queues the next writeBatch() or ends in
 * finish(). No entry joins or leaves m_users after start(), so the index stays valid between
 * turns.
 */
#include "ImportUsersRequestHandler.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>

#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <qtaux_core/prime/RandomUtil.h>
#include <storage/CommitGate.h>
#include <storage/StorageException.h>

#include <QDateTime>
#include <QDebug>
#include <QSet>
#include <QSignalBlocker>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

using namespace client_server_protocol;

namespace network_message_processor_impl
{
namespace
{
// Applies the same trimming and lower-casing as start() does to the requested names, so that both
// sides compare alike: " Ann " and "ann" both give "ann".
QSet<QString> lookupNamesOf(const UserSet& users)
{
    QSet<QString> names;
    names.reserve(users.size());
    for (const User& user : users.list())
        names.insert(user.userName().trimmed().toLower());
    return names;
}

void logDuplicate(const QString& lookupName)
{
    qCritical() << "The user" << lookupName << "already exists. Ignored.";
}

// The passwords in, the stored forms out; each task writes only its own indexes, and the last
// one to finish hands over.
struct HashingJob
{
    // Index i means the same account here, in hashes and in m_users, because start() appends to
    // passwords and m_users in the same pass.
    std::vector<QString> passwords;
    // Sized before the first task starts, so no task reallocates it under another.
    std::vector<QString> hashes;
    std::atomic<int> remainingTasks{0};
};
}

void ImportUsersRequestHandler::start()
{
    m_server = korvelServer();
    QSet<QString> taken = lookupNamesOf(m_server->engine()->userEngine()->selectAllUsers());
    auto job = std::make_shared<HashingJob>();
    for (const UserToImport& user : m_request.usersToImport()) {
        const QString userName = user.userName().trimmed();
        const QString lookupName = userName.toLower();
        if (lookupName.isEmpty()) {
            qCritical() << "The userName required";
            continue;
        }
        if (taken.contains(lookupName)) {
            logDuplicate(lookupName);
            continue;
        }
        // Taken at once, so that of "Bob" and "bob " in one import the second is the duplicate.
        taken.insert(lookupName);
        m_users.append(PreparedUser{user, userName, lookupName, QString()});
        job->passwords.push_back(user.password().isEmpty() ? QString::fromLatin1(RandomUtil::randomBytes(16).toHex())
                                                           : user.password());
    }
    // With nobody to create there is nothing to hash, and the bounds below need a count of at
    // least 1. The empty batch still runs through to finish(), which answers.
    if (m_users.isEmpty()) {
        writeBatch();
        return;
    }

    const int count = int(m_users.size());
    // Not more tasks than accounts, and at least one: with 8 pool threads, 3 accounts get 3 tasks
    // and 100 accounts get 8.
    const int tasks = qBound(1, QThreadPool::globalInstance()->maxThreadCount(), count);
    job->hashes.resize(size_t(count));
    job->remainingTasks = tasks;
    for (int task = 0; task < tasks; ++task) {
        QThreadPool::globalInstance()->start([this, job, task, tasks, count] {
            // The tasks interleave: with 3 tasks and 8 accounts, task 0 takes 0, 3, 6, task 1
            // takes 1, 4, 7 and task 2 takes 2, 5.
            for (int i = task; i < count; i += tasks)
                job->hashes[size_t(i)] = PasswordHash::make(job->passwords[size_t(i)]);
            // fetch_sub returns the count before the subtraction, so 1 marks the last task. The
            // acquire-release order makes the hashes of the other tasks visible to it.
            if (job->remainingTasks.fetch_sub(1, std::memory_order_acq_rel) != 1)
                return;
            // The handler lives until it answers, which only this call leads to.
            QMetaObject::invokeMethod(
                this,
                [this, job] {
                    for (qsizetype i = 0; i < m_users.size(); ++i)
                        m_users[i].passwordHash = job->hashes[size_t(i)];
                    writeBatch();
                },
                Qt::QueuedConnection);
        });
    }
}

void ImportUsersRequestHandler::writeBatch()
{
    // The server went away between two turns: there is nothing to write to, and as finalize() is
    // not reached the handler deletes itself.
    if (!m_server) {
        deleteLater();
        return;
    }
    Engine* engine = m_server->engine();
    // Accounts may have been made while the passwords were hashed, or between two batches.
    const UserSet existing = engine->userEngine()->selectAllUsers();
    // Read before the import writes its first row, so the new accounts are not among those
    // finish() notifies.
    if (m_nextUser == 0)
        m_earlierUserIds = existing.userIds().values();
    QSet<QString> taken = lookupNamesOf(existing);
    m_batchRows = 0;
    try {
        m_nextUser = writeUsers(m_users, m_nextUser, kRowsPerTurn, engine, taken, &m_batchRows);
    } catch (const StorageException&) {
        // The event's scope undoes the batch as the exception leaves; the answer comes after.
        QMetaObject::invokeMethod(this, [this] { finish(false); }, Qt::QueuedConnection);
        throw;
    }
    CommitGate* gate = m_server->commitGate();
    // A batch that wrote no rows, or one without a holding gate, has no commit to wait for and
    // counts as stored at once.
    if (m_batchRows > 0 && gate && gate->isHolding()) {
        awaitCommit(gate);
        return;
    }
    onBatchStored(true);
}

void ImportUsersRequestHandler::awaitCommit(CommitGate* gate)
{
    // Whichever signal comes first drops both watches; otherwise the commit of a later batch would
    // run this batch's outcome again.
    const auto stored = [this](bool isCommitted) {
        disconnect(m_committedWatch);
        disconnect(m_rolledBackWatch);
        onBatchStored(isCommitted);
    };
    m_committedWatch = connect(gate, &CommitGate::committed, this, [stored] { stored(true); });
    m_rolledBackWatch = connect(gate, &CommitGate::rolledBack, this, [stored] { stored(false); });
}

void ImportUsersRequestHandler::onBatchStored(bool isCommitted)
{
    // Stays true once set, so that finish() still announces the earlier batches when a later one
    // is rolled back.
    m_hasStored = m_hasStored || (isCommitted && m_batchRows > 0);
    if (!isCommitted || m_nextUser >= m_users.size()) {
        finish(isCommitted);
        return;
    }
    // A turn of its own, so that what waits in the loop goes first.
    QMetaObject::invokeMethod(this, &ImportUsersRequestHandler::writeBatch, Qt::QueuedConnection);
}

void ImportUsersRequestHandler::finish(bool isStored)
{
    if (!m_server) {
        deleteLater();
        return;
    }
    // Even a failed import may have stored its first batches.
    if (isStored || m_hasStored) {
        TcpConnectionFinder(m_server).byUserIds(m_earlierUserIds).sendToClients(DataSyncRequiredEvent(false));
        Q_EMIT m_server->usersImported();
    }
    finalize(isStored ? new ImportUsersResponse(m_request.requestId())
                      : new ImportUsersResponse(m_request.requestId(),
                                                ResponseError::commonError(CommitGate::failedCommitText())));
}

// The budget is tested only between users: at 199 rows a user with 5 rooms is still written whole,
// which gives 205. As the count starts at 0, a call handles at least one user if there is one
// left, so the batches come to an end.
qsizetype ImportUsersRequestHandler::writeUsers(const QList<PreparedUser>& users, qsizetype first, int rowBudget,
                                                Engine* engine, QSet<QString>& taken, int* rows)
{
    // The destructor restores the signals, also when a StorageException leaves this function.
    const QSignalBlocker blocker(engine);
    UserEngine* userEngine = engine->userEngine();
    RoomEngine* roomEngine = engine->roomEngine();
    UserToRoomRelationEngine* memberships = engine->userToRoomRelationEngine();
    qsizetype next = first;
    while (next < users.size() && *rows < rowBudget) {
        // Moved on before the checks, so a skipped user is not met again.
        const PreparedUser& prepared = users[next++];
        if (taken.contains(prepared.lookupName)) {
            logDuplicate(prepared.lookupName);
            continue;
        }
        if (prepared.passwordHash.isEmpty()) {
            qCritical() << "The user" << prepared.lookupName << "has no password hash. Ignored.";
            continue;
        }
        taken.insert(prepared.lookupName);
        const UserToImport& user = prepared.user;
        const qint64 userId = userEngine->nextUserId();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        userEngine->createUser(User(userId, prepared.userName, prepared.passwordHash, user.status(), user.isAdmin(),
                                    user.properties(), now, now));
        ++*rows;
        // A refused creation must not hand the memberships to whoever holds the id.
        if (userEngine->findUserByUserId(userId).userName() != prepared.userName) {
            qCritical() << "The user" << prepared.lookupName << "cannot be created. Ignored.";
            continue;
        }

        // What remains here after the loop becomes plain memberships. A moderated room is taken
        // out before it is checked, so a room in both lists is joined once, and one that is not
        // public is not joined at all. With rooms 4 and 7 and moderated room 7, the user joins 4
        // plainly and 7 as moderator.
        FlatSet<qint64> roomIds = user.roomIds();
        for (qint64 roomId : user.moderatedRoomIds()) {
            roomIds.remove(roomId);
            const Room room = roomEngine->findRoomByRoomId(roomId);
            if (room.isNull()) {
                qCritical() << "No such Room:" << roomId;
            } else if (room.roomType() == RoomType::Public) {
                UserToRoomRelationProperties properties;
                properties.setIsModerator(true);
                memberships->createUserToRoomRelation(UserToRoomRelation(userId, roomId, properties));
                ++*rows;
            } else {
                qCritical() << "Public room expected";
            }
        }
        for (qint64 roomId : roomIds) {
            if (roomEngine->findRoomByRoomId(roomId).isNull()) {
                qCritical() << "No such Room:" << roomId;
            } else {
                memberships->createUserToRoomRelation(
                    UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
                ++*rows;
            }
        }
    }
    return next;
}

} // namespace network_message_processor_impl

#include "moc_ImportUsersRequestHandler.cpp"
