#pragma once

// Keeps the local users in step with the directory while the directory server and user
// synchronisation are enabled: each run binds as the directory administrator in a session of its
// own, searches every entry that has the user-name attribute under the user base DN, creates or
// updates one local user per entry (DirectoryServerUserSynchronizerUtil) and suspends the Active
// local directory users no longer found.
//
// Runs come on the first event-loop turn, at once on every change of the directory options (a
// run in progress is abandoned), and otherwise max(userSyncIntervalInMillis, 30000) ms after the
// end of the previous one. A run whose bind or search stalls ends as failed after its time-out,
// the library having none.
//
// Suspension trusts only a complete list: the search must end with Success, at least one name
// must have been collected, and at most 20 % of the Active directory users may go (two or fewer
// always may). Otherwise the received users are still created and updated, a Warning says why
// nobody is suspended. No run deletes or re-activates a user.
// Main thread only; made by KorvelServer as its last service, which does nothing else with it.

#include <ldap/LdapResult.h>
#include <ldap/LdapSearchResultEntry.h>

#include <QList>
#include <QObject>
#include <QPointer>

class DirectoryServerOptions;
class DirectoryServerSession;
class Engine;
class EngineEvent;
class GreenTimer;
class LdapSearchResults;

class DirectoryServerSynchronizer : public QObject
{
public:
    static constexpr qint64 MinimumRunSpacingMillis = 30000;
    static constexpr qint64 DefaultBindTimeoutMillis = 15000;
    static constexpr qint64 DefaultSearchTimeoutMillis = 60000;
    // Sent with the search; the directory enforces it, not the client.
    static constexpr qint32 SearchTimeLimitSeconds = 30;

    DirectoryServerSynchronizer(Engine* engine, QObject* parent);

    // Tests shorten them; a later run uses the new values.
    void setTimeouts(qint64 bindTimeoutMillis, qint64 searchTimeoutMillis);
    bool isRunInProgress() const { return !m_session.isNull(); }
    // The timer of the next periodic run, for tests.
    const GreenTimer* nextRunTimer() const { return m_timer; }

    // Abandons any run in progress and starts one when synchronisation is enabled.
    void synchronize();
    // What a run does with a finished search: users created and updated, then the missing ones
    // suspended when the guard allows. Public for the benchmark.
    void applySearchResults(const DirectoryServerOptions& options, const QList<LdapSearchResultEntry>& entries,
                            const LdapResult& result);

private:
    void onEngineEvent(const EngineEvent& event);
    void onAdminSessionStateChanged();
    void onSearchResultsStateChanged(LdapSearchResults* results);
    void onStallTimeout();
    void resetSession();
    // Ends the run, successful or not, and times the next one from now.
    void endRun();

    Engine* m_engine;
    QPointer<DirectoryServerSession> m_session;
    QPointer<LdapSearchResults> m_searchResults;
    GreenTimer* m_timer;
    GreenTimer* m_stallTimer;
    qint64 m_runSpacingMillis = MinimumRunSpacingMillis;
    qint64 m_bindTimeoutMillis = DefaultBindTimeoutMillis;
    qint64 m_searchTimeoutMillis = DefaultSearchTimeoutMillis;
};
