/*
 * Copies the directory's users into the local user base in repeated runs. A run opens an admin
 * session, waits for its bind, sends one search, writes the users found and then suspends active
 * directory users who are missing, unless the result looks unreliable. m_session and
 * m_searchResults tell which phase a run is in, and a stall timer limits the wait in each. Every
 * run that gets as far as a session finishes in endRun, which times the next, or is replaced by a
 * fresh synchronize().
 */
#include "DirectoryServerSynchronizer.h"

#include <korvel_server_core/directory_sync/DirectoryServerSession.h>
#include <korvel_server_core/directory_sync/DirectoryServerUserSynchronizerUtil.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <ldap/LdapClient.h>
#include <ldap/LdapSearchResults.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/prime/RandomUtil.h>

#include <QDateTime>
#include <QDebug>

#include <algorithm>

namespace
{
// What a user made here holds until its first directory login: no password matches it, and it
// costs no hashing.
QString unusablePasswordHash()
{
    // 16 random bytes give 32 hex digits, so the value has 33 characters with the mark.
    return QLatin1Char('!') + QString::fromLatin1(RandomUtil::randomBytes(16).toHex().toUpper());
}

// The local form of a directory name: lower-cased, ASCII in one pass.
QString localUserName(const QByteArray& value)
{
    // Sized for one UTF-16 unit per byte, which holds for ASCII alone; the first byte of 0x80 or
    // above abandons this buffer and decodes the whole value as UTF-8.
    QString name(value.size(), Qt::Uninitialized);
    char16_t* units = reinterpret_cast<char16_t*>(name.data());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const uchar c = uchar(value[i]);
        if (c >= 0x80)
            return QString::fromUtf8(value).toLower();
        // Upper-case letters move up by 32, so "JSmith" becomes "jsmith"; other ASCII characters
        // are copied unchanged.
        units[i] = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    }
    return name;
}

// Limits suspension to accounts that came from the directory: local accounts are neither counted
// nor suspended, and those already suspended are not written again.
bool isActiveDirectoryUser(const User& user)
{
    return user.properties().isUserFromDirectoryServer() && user.status() == UserStatus::Active;
}
}

DirectoryServerSynchronizer::DirectoryServerSynchronizer(Engine* engine, QObject* parent)
    : QObject(parent), m_engine(engine), m_timer(new GreenTimer(this)), m_stallTimer(new GreenTimer(this))
{
    connect(m_engine, &Engine::engineEvent, this, &DirectoryServerSynchronizer::onEngineEvent);
    connect(m_timer, &GreenTimer::timeout, this, &DirectoryServerSynchronizer::synchronize);
    // Single-shot because endRun starts it anew after each run; a repeating timer could fire in
    // the middle of a long one.
    m_timer->setSingleShot(true);
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &GreenTimer::timeout, this, &DirectoryServerSynchronizer::onStallTimeout);

    // The first run waits for the event loop, so the creator can still call setTimeouts after
    // construction. The helper timer deletes itself once it has fired.
    auto* firstRun = new GreenTimer(this);
    firstRun->setInterval(0);
    firstRun->setSingleShot(true);
    connect(firstRun, &GreenTimer::timeout, this, &DirectoryServerSynchronizer::synchronize);
    connect(firstRun, &GreenTimer::timeout, firstRun, &QObject::deleteLater);
    firstRun->start();
}

// Takes effect when the stall timer is next started; a wait already in progress keeps its old
// limit.
void DirectoryServerSynchronizer::setTimeouts(qint64 bindTimeoutMillis, qint64 searchTimeoutMillis)
{
    m_bindTimeoutMillis = bindTimeoutMillis;
    m_searchTimeoutMillis = searchTimeoutMillis;
}

// A change of the options restarts synchronization at once and abandons a run in progress. This is
// also what wakes it after it was switched off, since no timer is left running then.
void DirectoryServerSynchronizer::onEngineEvent(const EngineEvent& event)
{
    if (event.type().value() != EngineEventType::ServerPropertyChangedEngineEvent)
        return;
    const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
    if (changed.serverProperty().type().value() == ServerPropertyType::DirectoryServerOptions)
        synchronize();
}

void DirectoryServerSynchronizer::resetSession()
{
    // Cleared first, so a late signal of the old search fails the comparison in
    // onSearchResultsStateChanged.
    m_searchResults.clear();
    if (m_session.isNull())
        return;
    // Nothing more may arrive from an abandoned run, its search handle's signals included.
    QObject::disconnect(m_session->client(), nullptr, nullptr, nullptr);
    // Deferred, because this is reached from slots called by the session's own client, which must
    // outlive its signal.
    m_session->deleteLater();
    m_session.clear();
}

void DirectoryServerSynchronizer::endRun()
{
    m_stallTimer->stop();
    resetSession();
    // Timed from the end, so a long run is never cut short by the next one.
    m_timer->start(m_runSpacingMillis);
}

// May be called at any moment: both timers and the old session go first, so two runs never
// overlap.
void DirectoryServerSynchronizer::synchronize()
{
    m_timer->stop();
    m_stallTimer->stop();
    resetSession();

    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    // Both switches must be on. Returning here leaves no timer running until the options change.
    if (!options.isDirectoryServerEnabled() || !options.isUserSyncEnabled())
        return;
    // The lower limit keeps a tiny, zero or negative interval from starting runs back to back.
    m_runSpacingMillis = std::max(options.userSyncIntervalInMillis(), MinimumRunSpacingMillis);
    m_session = new DirectoryServerSession(m_engine, options.adminDn(), options.adminPassword(), this);
    connect(m_session->client(), &LdapClient::stateChanged, this, &DirectoryServerSynchronizer::onAdminSessionStateChanged);
    // One limit covers connecting and binding together.
    m_stallTimer->start(m_bindTimeoutMillis);
}

void DirectoryServerSynchronizer::onAdminSessionStateChanged()
{
    // Once the search is sent its handle reports the outcome, a lost connection included.
    if (m_session.isNull() || !m_searchResults.isNull())
        return;
    switch (m_session->client()->state()) {
    case LdapClient::Connected:
        return; // the session binds
    case LdapClient::Disconnected:
    case LdapClient::BindFailed:
    case LdapClient::Error:
        // A failed run is not repeated at once: it waits the normal spacing like a successful one.
        endRun();
        return;
    case LdapClient::Bound:
        break;
    }

    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    // In the order of an LDAP search request: 0 asks for no size limit, then comes the time limit
    // for the server, and false requests values as well as attribute names. The presence filter
    // matches entries that have the user name attribute, whatever its value. The server may still
    // apply limits of its own.
    const LdapSearchParameters parameters(
        options.baseDnForUserAuth(), LdapSearchScope::WholeSubtree, LdapDerefAliases::DerefAlways, 0,
        SearchTimeLimitSeconds, false,
        QSharedPointer<LdapSearchFilter>(new LdapSearchPresentFilter(options.attrNameForUserAuth())),
        DirectoryServerUserSynchronizerUtil::requestedAttributeNames(m_engine));
    LdapSearchResults* results = m_session->client()->search(parameters);
    if (!results) {
        endRun();
        return;
    }
    // From here on, state changes of the client are ignored and the search handle alone decides
    // the run.
    m_searchResults = results;
    // The handle is captured so that the slot can tell a signal of the current search from one of
    // an abandoned search.
    connect(results, &LdapSearchResults::stateChanged, this, [this, results] { onSearchResultsStateChanged(results); });
    // Restarting the single-shot timer replaces the bind limit with the search limit.
    m_stallTimer->start(m_searchTimeoutMillis);
}

void DirectoryServerSynchronizer::onStallTimeout()
{
    if (m_session.isNull())
        return;
    // Without a search handle the run was still waiting for its bind, which selects the message.
    if (m_searchResults.isNull())
        qWarning() << "Directory Server synchronization failure: no binding within" << m_bindTimeoutMillis
                   << "ms, DN: " << m_session->dn();
    else
        qWarning() << "Directory Server synchronization failure: the search did not end within" << m_searchTimeoutMillis
                   << "ms";
    endRun();
}

void DirectoryServerSynchronizer::onSearchResultsStateChanged(LdapSearchResults* results)
{
    // Compares addresses without touching the handle, which may belong to a run already dropped.
    if (results != m_searchResults.data())
        return;
    // State, entries and result are copied out before resetSession gives up the session they came
    // from.
    const LdapSearchResults::State state = results->state();
    const QList<LdapSearchResultEntry> entries = results->entries();
    const LdapResult result = results->result();
    // The handle dies with the session, after this slot.
    m_stallTimer->stop();
    resetSession();
    // A state other than Done ends the run without touching users; a Done search can still carry
    // an error code, which applySearchResults checks.
    if (state != LdapSearchResults::Done) {
        qDebug() << "Directory Server search failure";
        endRun();
        return;
    }
    applySearchResults(m_engine->serverPropertyEngine()->directoryServerOptions(), entries, result);
    endRun();
}

// Creates and updates users first and decides on suspensions afterwards. An incomplete list is
// therefore still used for the users it does contain, and just the conclusion that somebody is
// missing is withheld.
void DirectoryServerSynchronizer::applySearchResults(const DirectoryServerOptions& options,
                                                     const QList<LdapSearchResultEntry>& entries,
                                                     const LdapResult& result)
{
    // The first entry of a name wins (a stable sort keeps the received order among equal names);
    // users are then written in name order, the same on every run.
    QList<std::pair<QString, const QList<LdapAttribute>*>> collected;
    collected.reserve(entries.size());
    for (const LdapSearchResultEntry& entry : entries) {
        const LdapAttribute* nameAttribute =
            DirectoryServerUserSynchronizerUtil::attributeNamed(entry.attributes, options.attrNameForUserAuth());
        if (nameAttribute && !nameAttribute->values.isEmpty())
            collected.append({localUserName(nameAttribute->values.constFirst()), &entry.attributes});
    }
    // Sorting brings equal names together, as std::unique compares neighbours only. Received as
    // "Bob", "alice", "BOB", the names become alice, bob, bob, and the entry of "Bob" is the one
    // kept.
    std::stable_sort(collected.begin(), collected.end(), [](const auto& a, const auto& b) {
        return std::lexicographical_compare(a.first.cbegin(), a.first.cend(), b.first.cbegin(), b.first.cend());
    });
    const auto duplicate = [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return false;
        qWarning() << "Found duplicate userName records when synchronizing Directory Users, "
                   << " probably you have two or more Directory Users with different letters case, "
                   << " Korvel lower-cases all User names, duplicate userName : " << b.first;
        return true;
    };
    collected.erase(std::unique(collected.begin(), collected.end(), duplicate), collected.end());

    UserEngine* users = m_engine->userEngine();
    // Built once and shared by the synchronizer of each user in this run.
    const auto context = std::make_shared<const DirectoryServerUserSynchronizerUtil::Context>(m_engine, options);
    // The local users behind the collected names, found or made here.
    QList<qint64> foundUserIds;
    foundUserIds.reserve(collected.size());
    QList<QString> newNames;
    for (const auto& [userName, attributes] : std::as_const(collected)) {
        const User found = users->findUserByUserName(userName);
        // A new user has no id before sync() has created it, so its name is kept for a second
        // lookup below.
        if (found.isNull())
            newNames.append(userName);
        else
            foundUserIds.append(found.userId());
        // An existing user's hash is passed through, so synchronization does not replace a
        // password already stored.
        const QString passwordHash = found.isNull() ? unusablePasswordHash() : found.passwordHash();
        // A refusal is logged by the util; the name still counts as found.
        DirectoryServerUserSynchronizerUtil(context, userName, passwordHash, *attributes).sync(found);
    }
    for (const QString& userName : std::as_const(newNames)) {
        const User created = users->findUserByUserName(userName);
        // Still null if the creation was refused; such a name has no local user to protect from
        // suspension.
        if (!created.isNull())
            foundUserIds.append(created.userId());
    }
    // The binary search below needs the ids in ascending order.
    std::sort(foundUserIds.begin(), foundUserIds.end());

    // A list the directory cut short, or one that is empty because the base or the rights are
    // wrong, must not suspend users who are still in the directory.
    QString refusal;
    QList<User> missing;
    // Covers, for example, a search stopped by the server's size limit, which ends with a code
    // other than Success.
    if (result.isNull() || result.code() != LdapResultCode::Success) {
        refusal = QStringLiteral("the search ended with ") + result.toString();
    } else if (collected.isEmpty()) {
        refusal = QStringLiteral("no user name was found in the directory");
    } else {
        qsizetype activeCount = 0;
        // Read after the writes above, so users just created count towards the active total if
        // they are active.
        const UserSet allUsers = users->selectAllUsers();
        for (const User& user : allUsers.list()) {
            if (!isActiveDirectoryUser(user))
                continue;
            ++activeCount;
            if (!std::binary_search(foundUserIds.cbegin(), foundUserIds.cend(), user.userId()))
                missing.append(user);
        }
        // One or two missing users are suspended whatever the total. From three on, more than a
        // fifth blocks the whole step: 3 of 15 gives 15 > 15 and passes, 3 of 14 gives 15 > 14 and
        // suspends nobody. Multiplying avoids the rounding of an integer division.
        if (missing.size() > 2 && missing.size() * 5 > activeCount)
            refusal = QStringLiteral("%1 of %2 active Directory Server users are missing, more than 20 %")
                          .arg(missing.size())
                          .arg(activeCount);
    }
    if (!refusal.isEmpty()) {
        qWarning() << "Directory Server synchronization suspends no user: " << refusal;
        return;
    }
    // Taken once, so users suspended in the same run share one modification time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const User& user : std::as_const(missing)) {
        qInfo() << "Suspending User due to not being in Directory Server, userName: " << user.userName();
        // The account is kept, with just its status and modification time changed.
        User suspended = user;
        suspended.setStatus(UserStatus::Suspended);
        suspended.setLastModifiedUtcMillis(now);
        users->updateUser(suspended);
    }
}
