#pragma once

// The login of a directory user: binds as the directory administrator, searches the user's entry
// (equality on attrNameForUserAuth under baseDnForUserAuth), binds as that entry with the typed
// password, brings the local account in line with the entry (only an account made from the
// directory; a local account of the same name is refused with status 11), and hands the request,
// under the lower-cased name the account is stored with, to the local-database login, whose done
// is forwarded as this one's.
//
// Answers exactly once: after done every late LDAP signal, hashing result or engine event is
// ignored, and the routine deletes itself later with its two directory sessions (no unbind).
// The library has no time-outs, so the routine keeps its own: a binding neither Bound nor
// BindFailed after 15000 ms answers 6, a search not done 13000 ms after it was sent answers 10.
// A change of the directory options ends the login with 6. Password hashing and verification run
// on the global thread pool. Main thread only; the password is never logged.
//
// The directory is asked in the client's turn of the server's PasswordCheckQueue, after the
// throttle's delay, as a local check is: a refused bind (or an empty password) counts as a wrong
// password, a search without entry as a name that is no account, and the time-outs start with
// the turn. A login the queue refuses answers 5 without asking the directory; one whose client
// went answers UnknownError.

#include <client_server_protocol/src/ConnectionMessages.h>
#include <korvel_server_core/PasswordCheckQueue.h>

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

class DirectoryServerSession;
class EngineEvent;
class GreenTimer;
class KorvelServer;
class LdapSearchResults;
class UserSession;

namespace network_message_processor_impl
{
class LoginViaDirectoryServerRoutine : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DefaultBindTimeoutMillis = 15000;
    static constexpr qint64 DefaultSearchTimeoutMillis = 13000;
    static constexpr qint32 SearchTimeLimitSeconds = 8;

    LoginViaDirectoryServerRoutine(const client_server_protocol::LoginRequest& request, KorvelServer* server,
                                   const PasswordCheckQueue::Client& client = {});
    ~LoginViaDirectoryServerRoutine() override;

    // Tests shorten them before start().
    static void setTimeouts(qint64 bindTimeoutMillis, qint64 searchTimeoutMillis);

    // Returns at once; connect to done first.
    void start();

Q_SIGNALS:
    void done(const client_server_protocol::LoginResponse& loginResponse, UserSession* userSessionOrNullptr);

private Q_SLOTS:
    void onDirectoryServerAdminSessionStateChanged();
    void onDirectoryServerUserSessionStateChanged();
    void onDirectoryServerUserSearchResultsStateChanged();
    void onEngineEvent(const EngineEvent& event);

private:
    // The client's turn has come.
    void bindAdministrator();
    void finish(LoginResponseStatus status);
    // Ends the turn in the queue with what the directory said, once.
    void reportVerdict(PasswordCheckQueue::Verdict verdict);
    // The user's binding succeeded: the hash to store, made off the main thread.
    void hashPassword();
    void onPasswordHashReady();
    void onTimeout();
    QString searchQuery() const;

    client_server_protocol::LoginRequest m_request;
    KorvelServer* m_server;
    PasswordCheckQueue::Client m_client;
    std::function<void(PasswordCheckQueue::Verdict)> m_verdict;
    DirectoryServerSession* m_adminSession = nullptr;
    DirectoryServerSession* m_userSession = nullptr;
    QPointer<LdapSearchResults> m_searchResults;
    GreenTimer* m_timer;
    QFutureWatcher<QString> m_passwordHash;
    bool m_isUserBound = false;
    bool m_isDone = false;
};
}
