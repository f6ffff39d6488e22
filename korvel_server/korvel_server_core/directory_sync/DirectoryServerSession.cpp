/*
 * Drives one directory connection by the state changes of its client: the constructor starts
 * connecting, Connected triggers the bind, and the outcome arrives as a further state. The handler
 * logs failures but does not act on them, so ending or repeating a session is left to the owner.
 */
#include "DirectoryServerSession.h"

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <ldap/LdapClient.h>
#include <persistent_data_entities/DirectoryServerOptions.h>

#include <QDebug>

DirectoryServerSession::DirectoryServerSession(Engine* engine, const QString& dn, const QString& password, QObject* parent)
    : QObject(parent), m_engine(engine), m_dn(dn), m_password(password), m_client(LdapClient::create(this))
{
    // Before any owner connects: the bind is issued before the owner hears of Connected.
    connect(m_client, &LdapClient::stateChanged, this, &DirectoryServerSession::onClientStateChanged);
    // Read once: a later change of the options does not reach this session, and the owner has to
    // make a new one.
    const DirectoryServerOptions options = m_engine->serverPropertyEngine()->directoryServerOptions();
    m_client->connect(options.hostPort().host(), options.hostPort().port(), options.isSslEnabled());
}

void DirectoryServerSession::onClientStateChanged()
{
    switch (m_client->state()) {
    case LdapClient::Disconnected:
    case LdapClient::Error:
        qDebug() << "Directory Server communication failure, DN: " << m_dn;
        break;
    case LdapClient::Connected:
        qDebug() << "Directory Server binding, DN: " << m_dn;
        // Just issues the request; success or refusal comes back through this same slot as Bound
        // or BindFailed.
        m_client->bind(m_dn, m_password);
        break;
    case LdapClient::Bound:
        qDebug() << "Directory Server binding success, DN: " << m_dn;
        break;
    case LdapClient::BindFailed:
        qWarning() << "Directory Server binding failure, DN: " << m_dn;
        break;
    }
}
