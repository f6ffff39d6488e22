#pragma once

// The LDAP version 3 client: one connection, simple bind, and the operations of the standard that
// callers need, each answered through a handle (LdapSearchResults, LdapOperationResult).
// Everything runs on the thread that made the client; outcomes arrive on later event-loop turns.
// An operation called in the wrong state returns null, sends nothing and takes no message id.

#include <ldap/LdapAttribute.h>
#include <ldap/LdapModifyOption.h>
#include <ldap/LdapSearchParameters.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class LdapOperationResult;
class LdapSearchResults;

class LdapClient : public QObject
{
    Q_OBJECT

public:
    enum State : qint32 { Disconnected = 0, Connected = 1, Bound = 2, BindFailed = 3, Error = 4 };
    Q_ENUM(State)

    static LdapClient* create(QObject* parent);

    // Only while Disconnected; TLS from the first byte when useSsl, checked against the process's
    // trusted CA certificates and the host name.
    virtual void connect(const QString& host, quint16 port, bool useSsl) = 0;
    // Only while Connected; the outcome is the state Bound or BindFailed.
    virtual void bind(const QString& dn, const QString& password) = 0;
    // The rest only while Bound.
    virtual void unbind() = 0;
    virtual LdapSearchResults* search(const LdapSearchParameters& parameters) = 0;
    virtual LdapOperationResult* add(const QString& dn, const QList<LdapAttribute>& attributes) = 0;
    virtual LdapOperationResult* deleteEntry(const QString& dn) = 0;
    virtual LdapOperationResult* compare(const QString& dn, const QString& attributeDesc,
                                         const QByteArray& assertionValue) = 0;
    virtual LdapOperationResult* modifyDN(const QString& dn, const QString& newRdn, bool deleteOldRdn,
                                          const QString& newSuperior) = 0;
    virtual LdapOperationResult* modify(const QString& dn, const QList<LdapModifyOption>& modifications) = 0;
    virtual State state() const = 0;

Q_SIGNALS:
    void stateChanged();

protected:
    using QObject::QObject;
};
