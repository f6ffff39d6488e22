/*
 * Drives one directory connection through its states: connect replaces and starts the socket, the
 * socket's ready signal gives Connected, and a successful bind response gives Bound, where the
 * other requests open up. Apart from bind and unbind, a request that is sent returns a handle made
 * with its message id. Incoming octets gather in one buffer, from which messages are cut and
 * emitted as newLDAPMessage. Error is final for a client, since the socket's signals are cut and
 * connect accepts only Disconnected.
 */
#include <ldap/impl/LDAPClientImpl.h>

#include <ldap/impl/LDAPMessage.h>
#include <ldap/impl/LDAPMessageEnvelope.h>
#include <ldap/impl/LDAPOperationResultImpl.h>
#include <ldap/impl/LDAPSearchResultsImpl.h>

#include <QDebug>
#include <QTimer>

namespace ldap_impl
{
namespace
{
// The first attribute without values, or null when every one has some.
const LdapAttribute* firstWithoutValues(const QList<LdapAttribute>& attributes)
{
    // The pointer refers into the caller's list, so it holds only while that list lives unchanged.
    for (const LdapAttribute& attribute : attributes) {
        if (attribute.values.isEmpty())
            return &attribute;
    }
    return nullptr;
}
}

// The first socket is a placeholder with an empty host, so m_socket is set from the start and
// connect can delete and replace it without a special case.
LDAPClientImpl::LDAPClientImpl(QObject* parent)
    : LdapClient(parent), m_socket(new LDAPSocket(QString(), 0, LDAPSocket::DefaultConnectTimeoutMillis, this))
{
    // Before any handle exists, so the client hears every message first.
    QObject::connect(this, &LDAPClientImpl::newLDAPMessage, this, &LDAPClientImpl::onNewLDAPMessage);
}

bool LDAPClientImpl::endsOutstandingRequests() const
{
    return m_state == Disconnected || m_state == BindFailed || m_state == Error;
}

void LDAPClientImpl::setState(State state)
{
    // A repeated state is silent. The new one is stored before the signal, so directly connected
    // slots already read it from state().
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void LDAPClientImpl::connect(const QString& host, quint16 port, bool useSsl)
{
    if (m_state != Disconnected)
        return;
    // A port that does not fit the mode is only logged; the connection goes ahead as asked.
    if (port == 389 && useSsl)
        qWarning() << "You set LDAP port 389 AND using SSL, double check that you NEED SSL for this port.";
    if (port == 636 && !useSsl)
        qWarning() << "You set LDAP port 636 AND NOT using SSL, double check that you DON'T NEED SSL for this port.";
    delete m_socket;
    // A partial message left from the former connection would otherwise be read as the start of
    // the first new one.
    m_receiveBuffer.clear();
    m_socket = new LDAPSocket(host, port, m_connectTimeoutMillis, this);
    if (useSsl) {
        // With TLS, Connected waits for the finished handshake, not just the TCP connection, so no
        // bind can be written before encryption is up.
        QObject::connect(m_socket, &QSslSocket::encrypted, this, &LDAPClientImpl::onSocketReady);
    } else {
        // Simple binds carry the password itself.
        qWarning() << "LDAP connection is not encrypted, passwords are sent in clear text, connection: "
                   << m_socket->connection();
        QObject::connect(m_socket, &QSslSocket::connected, this, &LDAPClientImpl::onSocketReady);
    }
    QObject::connect(m_socket, &QSslSocket::errorOccurred, this, &LDAPClientImpl::onSocketError);
    QObject::connect(m_socket, &QSslSocket::disconnected, this, &LDAPClientImpl::onSocketDisconnected);
    QObject::connect(m_socket, &QSslSocket::readyRead, this, &LDAPClientImpl::onSocketReadyRead);
    // Started only after the signals are wired, so no early outcome is missed.
    if (useSsl)
        m_socket->connectToHostEncrypted(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    else
        m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

qint32 LDAPClientImpl::send(const LDAPMessage& request)
{
    m_socket->write(LDAPMessageEnvelope::fromMessage(request).toByteArray());
    return request.messageId();
}

void LDAPClientImpl::bind(const QString& dn, const QString& password)
{
    if (m_state != Connected)
        return;
    // Only a DN without a password stops here, and it takes no message id. An empty DN with an
    // empty password is still sent, as an anonymous bind.
    if (!dn.isEmpty() && password.isEmpty()) {
        // An unauthenticated bind would "succeed" without checking anything: refuse it as the
        // server would refuse wrong credentials, on the next turn like a real answer.
        QTimer::singleShot(0, this, [this] {
            // The connection may have ended before this turn, and that state must not be
            // overwritten.
            if (m_state == Connected)
                setState(BindFailed);
        });
        return;
    }
    // No handle is made: the answer reaches onNewLDAPMessage and shows as a state change.
    send(LDAPMessageBindRequest(m_nextMessageId++, dn, password));
}

void LDAPClientImpl::unbind()
{
    if (m_state != Bound)
        return;
    send(LDAPMessageUnbindRequest(m_nextMessageId++));
    setState(Connected);
}

LdapSearchResults* LDAPClientImpl::search(const LdapSearchParameters& parameters)
{
    if (m_state != Bound)
        return nullptr;
    // The handle needs the id to recognise its answers. If one bind on a fresh client took id 1,
    // the first search gets 2.
    const qint32 id = send(LDAPMessageSearchRequest(m_nextMessageId++, parameters));
    return new LDAPSearchResultsImpl(this, id, parameters);
}

// Shared tail of the five operations answered by one response. It checks nothing itself, so
// callers test the state and arguments first.
LdapOperationResult* LDAPClientImpl::sendOperation(const LDAPMessage& request)
{
    return new LDAPOperationResultImpl(this, send(request));
}

LdapOperationResult* LDAPClientImpl::add(const QString& dn, const QList<LdapAttribute>& attributes)
{
    if (m_state != Bound)
        return nullptr;
    // The protocol wants at least one value per added attribute. Checking before the increment
    // below keeps a refused call from using up an id.
    if (const LdapAttribute* empty = firstWithoutValues(attributes)) {
        qCritical() << "Can't do LDAP Add operation with empty LdapAttribute values, LdapAttribute name: " << empty->name;
        return nullptr;
    }
    return sendOperation(LDAPMessageAddRequest(m_nextMessageId++, dn, attributes));
}

LdapOperationResult* LDAPClientImpl::deleteEntry(const QString& dn)
{
    if (m_state != Bound)
        return nullptr;
    return sendOperation(LDAPMessageDeleteRequest(m_nextMessageId++, dn));
}

LdapOperationResult* LDAPClientImpl::compare(const QString& dn, const QString& attributeDesc,
                                             const QByteArray& assertionValue)
{
    if (m_state != Bound)
        return nullptr;
    return sendOperation(LDAPMessageCompareRequest(m_nextMessageId++, dn, attributeDesc, assertionValue));
}

LdapOperationResult* LDAPClientImpl::modifyDN(const QString& dn, const QString& newRdn, bool deleteOldRdn,
                                              const QString& newSuperior)
{
    if (m_state != Bound)
        return nullptr;
    return sendOperation(LDAPMessageModifyDNRequest(m_nextMessageId++, dn, newRdn, deleteOldRdn, newSuperior));
}

LdapOperationResult* LDAPClientImpl::modify(const QString& dn, const QList<LdapModifyOption>& modifications)
{
    if (m_state != Bound)
        return nullptr;
    // Copied out so that add's check can be shared. The list must outlive the log line, as `empty`
    // points into it; the request itself is built from the full modifications.
    QList<LdapAttribute> attributes;
    for (const LdapModifyOption& modification : modifications)
        attributes.append(modification.attribute);
    if (const LdapAttribute* empty = firstWithoutValues(attributes)) {
        qCritical() << "Can't do LDAP MODIFY operation with empty LdapAttribute values, LdapAttribute name: "
                    << empty->name;
        return nullptr;
    }
    return sendOperation(LDAPMessageModifyRequest(m_nextMessageId++, dn, modifications));
}

void LDAPClientImpl::onSocketReady()
{
    setState(Connected);
}

void LDAPClientImpl::onSocketError()
{
    if (m_state == Error)
        return;
    // Set directly, because setState would emit at once; listeners are told only after the signals
    // are cut and the buffer is emptied.
    m_state = Error;
    // Without this, the disconnected signal that may follow an error would turn Error into
    // Disconnected.
    QObject::disconnect(m_socket, nullptr, this, nullptr);
    m_receiveBuffer.clear();
    Q_EMIT stateChanged();
}

void LDAPClientImpl::onSocketDisconnected()
{
    setState(Disconnected);
}

void LDAPClientImpl::onSocketReadyRead()
{
    // Passes also come from the timer below, which can fire after the connection has ended.
    if (m_state == Disconnected || m_state == Error)
        return;
    m_receiveBuffer += m_socket->readAll();
    LDAPMessageEnvelope::Cut cut;
    const LDAPMessageEnvelope envelope = LDAPMessageEnvelope::takeFromBuffer(m_receiveBuffer, &cut);
    if (cut == LDAPMessageEnvelope::Cut::Malformed) {
        // No later octets can make this header valid: waiting would hang every handle.
        qCritical() << "Malformed LDAPMessage header from the directory server, connection: " << m_socket->connection();
        // Goes first so that the abort's own signals no longer reach this client.
        onSocketError();
        m_socket->abort();
        return;
    }
    // No whole message yet: the octets stay buffered and the next readyRead resumes, so no timer
    // is needed.
    if (envelope.isNull())
        return;
    // Content that yields no message is skipped and reading goes on. The message is freed right
    // after the emit, so slots must take what they need during the call.
    if (const std::unique_ptr<LDAPMessage> message = LDAPMessage::createFromByteArray(envelope.content()))
        Q_EMIT newLDAPMessage(*message);
    // One message per turn; the rest of the buffer waits for the next pass.
    QTimer::singleShot(0, this, &LDAPClientImpl::onSocketReadyRead);
}

void LDAPClientImpl::onNewLDAPMessage(const LDAPMessage& message)
{
    // The tag test makes the cast below valid; other messages are left to the handles.
    if (message.protocolOpTag() != LDAPMessageBindResponse::Tag)
        return;
    const LdapResult& result = static_cast<const LDAPMessageBindResponse&>(message).result();
    // Any code but Success ends in BindFailed, SaslBindInProgress included, since this client has
    // no further bind step to offer.
    if (result.code() == LdapResultCode::Success && !result.isNull()) {
        setState(Bound);
    } else {
        qDebug() << "LDAP bind error, result: " << result.toString();
        setState(BindFailed);
    }
}
}

#include "moc_LDAPClientImpl.cpp"
