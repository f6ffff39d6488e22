#pragma once

// Logs a user in against the local user table: the user name (exact), the account status, then the
// password, and finds or creates the user session. Reports exactly one LoginResponse through
// `done`, with the session on success and null otherwise; it never touches a connection.
//
// The password check (Argon2id, slow by design) runs through the server's PasswordCheckQueue, in
// the client's turn and after the throttle's delay for its account and address; so does a name
// that is no account (a failure of its address, answered after the same delay), and a check the
// queue drops or refuses answers as a wrong password would (UnknownError once the client went).
// Every answer, also one that needs no check, comes on a later turn of the event loop than
// startAndDeleteLater. The
// account is read again when the check is back, and a change meanwhile (status, stored password)
// decides. A stored legacy SHA-1 value is rewritten in the current form at a successful login. A
// mobile client gets back the session of its exact client type and device token (two empty tokens
// are equal); any other login gets a new session, with empty VoIP token and push key. The routine
// deletes itself (deleteLater) once it has reported; deleting it earlier drops the pending report.
// Main thread only, apart from the check itself.

#include <client_server_protocol/src/ConnectionMessages.h>
#include <korvel_server_core/PasswordCheckQueue.h>

#include <QObject>

class KorvelServer;
class User;
class UserSession;

namespace network_message_processor_impl
{

class LoginViaLocalDatabaseRoutine : public QObject
{
    Q_OBJECT

public:
    // Without a client key the routine's check has a queue of its own; `way` names the login in
    // the log line of a failure.
    LoginViaLocalDatabaseRoutine(const client_server_protocol::LoginRequest& request, KorvelServer* korvelServer,
                                 const PasswordCheckQueue::Client& client = {},
                                 PasswordCheckQueue::Way way = PasswordCheckQueue::Way::Binary);

    // The caller connects `done` first.
    void startAndDeleteLater();

Q_SIGNALS:
    void done(const client_server_protocol::LoginResponse& loginResponse, UserSession* userSessionOrNullptr);

private:
    void login();

    struct PasswordCheck
    {
        bool matches = false;
        // The current stored form to replace a legacy value with; empty when none is due.
        QString upgradedPasswordHash;
    };

    static PasswordCheck checkPassword(const QString& presented, const QString& stored);
    void onPasswordChecked(qint64 userId, const QString& checkedPasswordHash, const PasswordCheck& check);
    UserSession* findOrCreateUserSession(qint64 userId);
    void finish(LoginResponseStatus status, UserSession* userSession = nullptr);

    PasswordCheckQueue::Attempt attempt(const QString& userName, bool isAccount) const;

    client_server_protocol::LoginRequest m_request;
    KorvelServer* m_korvelServer;
    PasswordCheckQueue::Client m_client;
    PasswordCheckQueue::Way m_way;
    bool m_isDone = false;
};

} // namespace network_message_processor_impl
