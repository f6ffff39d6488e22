/*
 * Checks a login against an LDAP directory and, when the password is right, updates the local
 * account and lets the local routine complete the login. Callbacks drive it in this order: the
 * turn in the password check queue, the administrator bind, the search for the user, a bind as the
 * entry found, hashing on the thread pool, the account sync, the local step. One timer guards
 * whichever directory step is under way. The first outcome sets m_isDone, after which late
 * callbacks do nothing, and the queue gets its verdict through reportVerdict().
 */
#include "LoginViaDirectoryServerRoutine.h"

#include <network_message_processor/impl/LoginViaLocalDatabaseRoutine.h>

#include <korvel_server_core/directory_sync/DirectoryServerSession.h>
#include <korvel_server_core/directory_sync/DirectoryServerUserSynchronizerUtil.h>
#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <ldap/LdapClient.h>
#include <ldap/LdapSearchResults.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <qtaux_core/input_validators/UserNameInputValidator.h>
#include <qtaux_core/prime/GreenTimer.h>

#include <QDebug>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <utility>

using client_server_protocol::LoginRequest;
using client_server_protocol::LoginResponse;

namespace network_message_processor_impl
{
namespace
{
// Shared by all routines and read when a timer starts: setTimeouts() changes the steps begun after
// it, not one already running.
qint64 bindTimeoutMillis = LoginViaDirectoryServerRoutine::DefaultBindTimeoutMillis;
qint64 searchTimeoutMillis = LoginViaDirectoryServerRoutine::DefaultSearchTimeoutMillis;

// The directory's equality match ignores leading and trailing spaces and takes inner runs as one
// (RFC 4518): the name as it compares names, so that " jdoe" is searched, counted and stored as
// "jdoe" is.
LoginRequest withDirectoryName(const LoginRequest& request)
{
    // simplified() trims the ends and makes inner runs of whitespace one space: "  j   doe "
    // becomes "j doe". The password is passed on unchanged.
    return LoginRequest(request.requestId(), request.userName().simplified(), request.password(), request.clientType(),
                        request.clientDeviceToken(), request.isClientSignedByProductionCertificate());
}
}

LoginViaDirectoryServerRoutine::LoginViaDirectoryServerRoutine(const LoginRequest& request, KorvelServer* server,
                                                               const PasswordCheckQueue::Client& client)
    : m_request(withDirectoryName(request)), m_server(server), m_client(client), m_timer(new GreenTimer(this))
{
    // Clients without a key would otherwise all share the empty one; the object's address differs
    // between routines alive at the same time.
    if (m_client.key.isEmpty())
        m_client.key = QByteArrayLiteral("directory:") + QByteArray::number(quintptr(this), 16);
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &LoginViaDirectoryServerRoutine::onTimeout);
    connect(&m_passwordHash, &QFutureWatcher<QString>::finished, this, &LoginViaDirectoryServerRoutine::onPasswordHashReady);
    connect(m_server->engine(), &Engine::engineEvent, this, &LoginViaDirectoryServerRoutine::onEngineEvent);
    // Nothing is answered once the server is gone (shutdown with a login under way).
    connect(m_server, &QObject::destroyed, this, [this] {
        // finish() reads the server's configuration, so it must not run from here on; the flag
        // makes it return at once.
        m_isDone = true;
        m_timer->stop();
        deleteLater();
    });
}

void LoginViaDirectoryServerRoutine::setTimeouts(qint64 bindMillis, qint64 searchMillis)
{
    bindTimeoutMillis = bindMillis;
    searchTimeoutMillis = searchMillis;
}

LoginViaDirectoryServerRoutine::~LoginViaDirectoryServerRoutine()
{
    // Covers the ends that bypass finish(), such as the loss of the server. It does nothing if the
    // verdict was already given.
    reportVerdict(PasswordCheckQueue::Verdict::NoVerdict);
}

void LoginViaDirectoryServerRoutine::start()
{
    PasswordCheckQueue::Attempt attempt;
    attempt.client = m_client;
    attempt.way = PasswordCheckQueue::Way::Directory;
    // Counted by the name as the directory compares it; accounts are stored under the lower-cased
    // name.
    attempt.userName = m_request.userName().toCaseFolded();
    attempt.passwordLength = m_request.password().size();
    // A name the account sync would refuse is refused before the bind, as a name that is no
    // account is: a right password must tell no more than a wrong one.
    if (!UserNameInputValidator().validate(m_request.userName().toLower()).isValid()) {
        // No check is passed for this attempt and the directory is not contacted. A Failed result
        // reads as an unknown user, anything else as UnknownError.
        attempt.isAccount = false;
        m_server->passwordCheckQueue()->enqueue(attempt, nullptr, this, [this](PasswordCheckQueue::Result result) {
            finish(result == PasswordCheckQueue::Result::Failed ? LoginResponseStatus::NoSuchUserError
                                                                : LoginResponseStatus::UnknownError);
        });
        return;
    }
    // The first callback is the start of the turn: the function it receives is kept in m_verdict
    // until the directory has decided. The second gets the queue's result.
    m_server->passwordCheckQueue()->enqueueAsync(
        attempt,
        [this](std::function<void(PasswordCheckQueue::Verdict)> verdict) {
            m_verdict = std::move(verdict);
            // The login may have ended while it waited, for instance because the directory options
            // changed; the turn is then given up without a bind.
            if (m_isDone)
                reportVerdict(PasswordCheckQueue::Verdict::NoVerdict);
            else
                bindAdministrator();
        },
        this,
        [this](PasswordCheckQueue::Result result) {
            // A match needs no branch, since the steps after the user's bind carry on by
            // themselves. A result that follows the routine's own finish() changes nothing, as
            // m_isDone is set by then.
            if (result == PasswordCheckQueue::Result::Dropped || result == PasswordCheckQueue::Result::Refused)
                finish(LoginResponseStatus::UnknownError);
            else if (result == PasswordCheckQueue::Result::Failed)
                finish(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
        });
}

void LoginViaDirectoryServerRoutine::reportVerdict(PasswordCheckQueue::Verdict verdict)
{
    // The member is emptied before the call, so a second or nested report finds nothing and one
    // turn gets one verdict.
    if (const auto report = std::exchange(m_verdict, nullptr))
        report(verdict);
}

void LoginViaDirectoryServerRoutine::bindAdministrator()
{
    const DirectoryServerOptions options = m_server->engine()->serverPropertyEngine()->directoryServerOptions();
    m_adminSession = new DirectoryServerSession(m_server->engine(), options.adminDn(), options.adminPassword(), this);
    connect(m_adminSession->client(), &LdapClient::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerAdminSessionStateChanged);
    m_timer->start(bindTimeoutMillis);
}

// The exit for logins that fail before the local step. m_isDone is set before the verdict and the
// signal go out, so that nothing they trigger can answer a second time. Only a wrong password and
// an unknown user become verdicts about the attempt; timeouts, outages and configuration errors
// say nothing about the password and report NoVerdict.
void LoginViaDirectoryServerRoutine::finish(LoginResponseStatus status)
{
    if (m_isDone)
        return;
    m_isDone = true;
    m_timer->stop();
    if (status == LoginResponseStatus::DirectoryServerInvalidCredentialsError)
        reportVerdict(PasswordCheckQueue::Verdict::WrongPassword);
    else if (status == LoginResponseStatus::NoSuchUserError)
        reportVerdict(PasswordCheckQueue::Verdict::NoSuchUser);
    else
        reportVerdict(PasswordCheckQueue::Verdict::NoVerdict);
    Q_EMIT done(LoginResponse(m_request.requestId(), status, QByteArray(), -1, m_server->config().isCloud()), nullptr);
    deleteLater();
}

void LoginViaDirectoryServerRoutine::onTimeout()
{
    if (m_isDone)
        return;
    // The one timer serves binds and search, so the state tells which step was slow. Once the
    // search is done it is no longer InProgress, and a timeout belongs to the user's bind.
    if (!m_searchResults.isNull() && m_searchResults->state() == LdapSearchResults::InProgress) {
        qDebug() << "Directory Server search timed out, search query: " << searchQuery();
        finish(LoginResponseStatus::DirectoryServerUserSearchError);
        return;
    }
    const DirectoryServerSession* session = m_userSession ? m_userSession : m_adminSession;
    qDebug() << "Directory Server binding timed out, DN: " << (session ? session->dn() : QString());
    finish(LoginResponseStatus::DirectoryServerUnavailableError);
}

// Text for the log only, such as "uid=jdoe". The real filter is built from the attribute and the
// name as separate values, so this string is not parsed.
QString LoginViaDirectoryServerRoutine::searchQuery() const
{
    return m_server->engine()->serverPropertyEngine()->directoryServerOptions().attrNameForUserAuth() + QLatin1Char('=')
           + m_request.userName();
}

void LoginViaDirectoryServerRoutine::onDirectoryServerAdminSessionStateChanged()
{
    // Once a search exists, a further state change must not start another; the search's own signal
    // or the timer decides from there.
    if (m_isDone || !m_searchResults.isNull())
        return;
    switch (m_adminSession->client()->state()) {
    case LdapClient::Disconnected:
    case LdapClient::Error:
        finish(LoginResponseStatus::DirectoryServerUnavailableError);
        return;
    case LdapClient::BindFailed:
        // The rejected credentials are the configured administrator's, so the user's password is
        // not blamed.
        finish(LoginResponseStatus::DirectoryServerMisconfigurationError);
        return;
    case LdapClient::Connected:
        // Only an intermediate state: the bind is still to come and the timer keeps running.
        return;
    case LdapClient::Bound:
        break;
    }
    Engine* engine = m_server->engine();
    const DirectoryServerOptions options = engine->serverPropertyEngine()->directoryServerOptions();
    // The values follow the order of an LDAP search request. A size limit of 0 asks for no limit,
    // so that a second match shows up as a duplicate; false for types-only brings the attribute
    // values, which the account sync needs.
    const LdapSearchParameters parameters(
        options.baseDnForUserAuth(), LdapSearchScope::WholeSubtree, LdapDerefAliases::DerefAlways, 0,
        SearchTimeLimitSeconds, false,
        QSharedPointer<LdapSearchFilter>(
            new LdapSearchEqualityMatchFilter(options.attrNameForUserAuth(), m_request.userName().toUtf8())),
        DirectoryServerUserSynchronizerUtil::requestedAttributeNames(engine));
    LdapSearchResults* results = m_adminSession->client()->search(parameters);
    if (!results) {
        finish(LoginResponseStatus::DirectoryServerUserSearchError);
        return;
    }
    m_searchResults = results;
    connect(results, &LdapSearchResults::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerUserSearchResultsStateChanged);
    m_timer->start(searchTimeoutMillis);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerUserSearchResultsStateChanged()
{
    // m_userSession is set once an entry has been chosen, so a repeated signal does not start a
    // second bind.
    if (m_isDone || m_searchResults.isNull() || m_userSession)
        return;
    m_timer->stop();
    const LdapSearchResults* results = m_searchResults.data();
    if (results->state() != LdapSearchResults::Done) {
        qDebug() << "Directory Server search failure, search query: " << searchQuery();
        finish(LoginResponseStatus::DirectoryServerUserSearchError);
        return;
    }
    const QList<LdapSearchResultEntry>& entries = results->entries();
    if (entries.isEmpty()) {
        qDebug() << "Directory Server search empty, search query: " << searchQuery();
        finish(LoginResponseStatus::NoSuchUserError);
        return;
    }
    // With several matches it is unclear whose password to check, so none of them is tried.
    if (entries.size() > 1) {
        qDebug() << "Directory Server search found duplicates, search query: " << searchQuery();
        finish(LoginResponseStatus::DirectoryServerDuplicateUsersError);
        return;
    }
    // An LDAP simple bind with a name and an empty password counts as unauthenticated, and a
    // directory may answer it with success. It must therefore not reach the bind, where success
    // means the password is right.
    if (m_request.password().isEmpty()) {
        finish(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
        return;
    }
    // The password check itself: a bind under the name of the entry found, with the password the
    // user typed.
    m_userSession = new DirectoryServerSession(m_server->engine(), entries.constFirst().objectName, m_request.password(), this);
    connect(m_userSession->client(), &LdapClient::stateChanged, this,
            &LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged);
    // Kept with the session so that onPasswordHashReady() can sync the account without another
    // search.
    m_userSession->setUserAttributes(entries.constFirst().attributes);
    m_timer->start(bindTimeoutMillis);
}

void LoginViaDirectoryServerRoutine::onDirectoryServerUserSessionStateChanged()
{
    // After the bind has succeeded, a dropped directory connection must not fail the login while
    // the password is being hashed.
    if (m_isDone || m_isUserBound)
        return;
    switch (m_userSession->client()->state()) {
    case LdapClient::Disconnected:
    case LdapClient::Error:
        finish(LoginResponseStatus::DirectoryServerUnavailableError);
        return;
    case LdapClient::BindFailed:
        finish(LoginResponseStatus::DirectoryServerInvalidCredentialsError);
        return;
    case LdapClient::Connected:
        return;
    case LdapClient::Bound:
        m_isUserBound = true;
        m_timer->stop();
        // The password is known to be right at this point, so the queue is told before the slow
        // hashing rather than after it.
        reportVerdict(PasswordCheckQueue::Verdict::Matches);
        hashPassword();
        return;
    }
}

void LoginViaDirectoryServerRoutine::hashPassword()
{
    // The stored form is salted: a password that still matches keeps its stored text, so a login
    // with an unchanged password writes nothing.
    const User user = m_server->engine()->userEngine()->findUserByUserName(m_request.userName().toLower());
    // An account not known locally yet has no stored form, so the task below makes a new one.
    const QString stored = user.isNull() ? QString() : user.passwordHash();
    const QString password = m_request.password();
    auto promise = std::make_shared<QPromise<QString>>();
    m_passwordHash.setFuture(promise->future());
    promise->start();
    // The task holds copies and the shared promise, not the routine, so it may outlive the
    // routine. The shared pointer also keeps the lambda copyable, which a QPromise by itself would
    // not.
    QThreadPool::globalInstance()->start([promise, stored, password] {
        // The stored text is kept only if it exists, matches and is up to date: an unchanged
        // password whose stored form needs an upgrade is still hashed anew.
        const bool keep = !stored.isEmpty() && PasswordHash::verify(password, stored) && !PasswordHash::needsUpgrade(stored);
        promise->addResult(keep ? stored : User::passwordHashFromPassword(password));
        promise->finish();
    });
}

void LoginViaDirectoryServerRoutine::onPasswordHashReady()
{
    if (m_isDone)
        return;
    const QString passwordHash = m_passwordHash.result();
    const QString userName = m_request.userName().toLower();
    if (passwordHash.isEmpty()) {
        // Argon2 itself failed (it logged why): nothing to store.
        finish(LoginResponseStatus::UnknownError);
        return;
    }
    // The account must be written before the local step below, which looks it up by name and would
    // otherwise miss a first-time user.
    if (!DirectoryServerUserSynchronizerUtil(m_server->engine(), userName, passwordHash, m_userSession->userAttributes())
             .sync()) {
        finish(LoginResponseStatus::DirectoryServerUnsupportedUserNameError);
        return;
    }
    // Set without finish(), because the answer now comes from the local step; a change of the
    // options from here on no longer ends the login.
    m_isDone = true;
    // The account is stored under the lower-cased name: the local step looks that name up.
    const LoginRequest request(m_request.requestId(), userName, m_request.password(), m_request.clientType(),
                               m_request.clientDeviceToken(), m_request.isClientSignedByProductionCertificate());
    auto* local = new LoginViaLocalDatabaseRoutine(request, m_server, m_client, PasswordCheckQueue::Way::Directory);
    connect(local, &LoginViaLocalDatabaseRoutine::done, this, &LoginViaDirectoryServerRoutine::done);
    // The local step may answer on a later turn: this routine stays to forward it.
    connect(local, &QObject::destroyed, this, &QObject::deleteLater);
    // Comes after both connections, so that an answer given during this call is forwarded too.
    local->startAndDeleteLater();
}

// Ends a login under way when the directory options change, since its sessions and search were set
// up from the old ones. The type is tested before the cast, which is valid only for that event.
void LoginViaDirectoryServerRoutine::onEngineEvent(const EngineEvent& event)
{
    if (m_isDone || event.type().value() != EngineEventType::ServerPropertyChangedEngineEvent)
        return;
    const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
    if (changed.serverProperty().type().value() == ServerPropertyType::DirectoryServerOptions)
        finish(LoginResponseStatus::DirectoryServerUnavailableError);
}
}

#include "moc_LoginViaDirectoryServerRoutine.cpp"
