#pragma once

// One outstanding add, delete, compare, modify or modifyDN: InProgress until the response with
// its message id arrives (Done, with that response's result) or the client leaves Connected/Bound
// (Failed). Parented to its client; never deletes itself. The client's thread only.

#include <ldap/LdapResult.h>

#include <QObject>

class LdapClient;

class LdapOperationResult : public QObject
{
    Q_OBJECT

public:
    enum State : qint32 { InProgress = 0, Done = 1, Failed = 2 };
    Q_ENUM(State)

    virtual LdapClient* client() const = 0;
    virtual const State& state() const = 0;
    virtual const LdapResult& result() const = 0;

Q_SIGNALS:
    void stateChanged();

protected:
    using QObject::QObject;
};
