#pragma once

// One outstanding search: InProgress until its SearchResultDone arrives (Done, with the entries
// received before it and the done message's result) or the client leaves Connected/Bound (Failed,
// entries kept). A late done still makes a Failed search Done. Parented to its client; never
// deletes itself. The client's thread only.

#include <ldap/LdapResult.h>
#include <ldap/LdapSearchParameters.h>
#include <ldap/LdapSearchResultEntry.h>

#include <QList>
#include <QObject>

class LdapClient;

class LdapSearchResults : public QObject
{
    Q_OBJECT

public:
    enum State : qint32 { InProgress = 0, Done = 1, Failed = 2 };
    Q_ENUM(State)

    virtual LdapClient* client() const = 0;
    virtual const State& state() const = 0;
    virtual const QList<LdapSearchResultEntry>& entries() const = 0;
    // The result of the SearchResultDone; null until it arrived. A search the server ended with
    // an error code (a size limit, no such base) is Done all the same: callers that act on
    // missing entries check this code.
    virtual const LdapResult& result() const = 0;

    const LdapSearchParameters& parameters() const { return m_parameters; }

Q_SIGNALS:
    void stateChanged();

protected:
    LdapSearchResults(const LdapSearchParameters& parameters, QObject* parent) : QObject(parent), m_parameters(parameters) {}

private:
    LdapSearchParameters m_parameters;
};
