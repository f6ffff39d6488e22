/*
 * Picks message and audience by the type of the changed property. Basic permissions go to all
 * sessions, since they concern every user, while the option records go through sendToAdmins. Most
 * cases use the event just for its type and read the value from the property engine, so clients
 * get the record as it stands when the event is handled.
 */
#include "ServerPropertyChangedEngineEventHandler.h"

#include <korvel_server_core/fan_out/AdminUserIdsCache.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/ServerPropertyEngine.h>

using namespace client_server_protocol;

ServerPropertyChangedEngineEventHandler::ServerPropertyChangedEngineEventHandler(const FanOutServices& services,
                                                                                 QObject* parent)
    : QObject(parent), m_services(services)
{
}

void ServerPropertyChangedEngineEventHandler::handle(const ServerPropertyChangedEngineEvent& event)
{
    ServerPropertyEngine* properties = m_services.engine->serverPropertyEngine();
    const TcpConnectionFinder finder(m_services);
    switch (event.serverProperty().type().value()) {
    case ServerPropertyType::BasicGlobalPermissions:
        // Each session is reached through its newest connection, so a client with several
        // connections bound to one session gets the event once.
        finder.allWithUserSession().sendToClients(BasicGlobalPermissionsChangedEvent(properties->basicGlobalPermissions()));
        break;
    case ServerPropertyType::BasicPublicRoomPermissions:
        finder.allWithUserSession().sendToClients(
            BasicPublicRoomPermissionsChangedEvent(properties->basicPublicRoomPermissions()));
        break;
    case ServerPropertyType::BasicPrivateRoomPermissions:
        finder.allWithUserSession().sendToClients(
            BasicPrivateRoomPermissionsChangedEvent(properties->basicPrivateRoomPermissions()));
        break;
    case ServerPropertyType::ServerSslOptions:
        // Secrets toward clients are write-only: the private key goes blank with its pass phrase.
        sendToAdmins(ServerSslOptionsChangedEvent(properties->serverSslOptions().withSecretsBlanked()));
        break;
    case ServerPropertyType::PushNotificationOptions:
        sendToAdmins(PushNotificationOptionsChangedEvent(properties->pushNotificationOptions()));
        break;
    case ServerPropertyType::DirectoryServerOptions:
        // The blanking works on what is sent; the engine's own record keeps its secrets.
        sendToAdmins(DirectoryServerOptionsChangedEvent(properties->directoryServerOptions().withSecretsBlanked()));
        break;
    case ServerPropertyType::SmtpServerOptions:
        // Here the record comes from the event itself and not from the property engine.
        sendToAdmins(SmtpServerOptionsChangedEvent(event.serverProperty().toSmtpServerOptions().withSecretsBlanked()));
        break;
    // A change of any other property type is not announced from here.
    default:
        break;
    }
}

void ServerPropertyChangedEngineEventHandler::sendToAdmins(const NetworkMessage& message)
{
    // The administrators are asked for at each call, so someone who has just become one is
    // included as far as the cache knows of it.
    TcpConnectionFinder(m_services).byUserIds(m_services.admins->adminUserIds().values()).sendToClients(message);
}

#include "moc_ServerPropertyChangedEngineEventHandler.cpp"
