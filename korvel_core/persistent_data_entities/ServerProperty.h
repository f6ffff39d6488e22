#pragma once

// One server-wide setting in its stored form: the type that names it and the byte form of its
// record. The settings table keeps one row per type; the business layer builds properties with the
// typed factories, stores one only when it differs from the stored one, and reads settings back
// through the typed accessors. The property knows nothing of storage or of the static defaults.
// A plain value; any thread may use its own copy.
// A property built by a factory or by fromTypeAndData holds exactly what its record's writer
// produces, so its data always reads back.

#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <persistent_data_entities/ServerPropertyType.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>
#include <persistent_data_entities/WebApiAccessTokens.h>

#include <QByteArray>
#include <QString>

class ServerProperty
{
public:
    // The null property: type Undefined, no data.
    ServerProperty() = default;

    bool isNull() const { return m_isNull; }
    ServerPropertyType type() const { return m_type; }
    const QByteArray& data() const { return m_data; }

    static ServerProperty fromBasicGlobalPermissions(const GlobalPermissions& permissions);
    static ServerProperty fromWebApiAccessTokens(const WebApiAccessTokens& tokens);
    static ServerProperty fromBasicPublicRoomPermissions(const RoomPermissions& permissions);
    static ServerProperty fromBasicPrivateRoomPermissions(const RoomPermissions& permissions);
    static ServerProperty fromServerSslOptions(const ServerSslOptions& options);
    static ServerProperty fromPushNotificationOptions(const PushNotificationOptions& options);
    static ServerProperty fromDirectoryServerOptions(const DirectoryServerOptions& options);
    static ServerProperty fromSmtpServerOptions(const SmtpServerOptions& options);
    static ServerProperty fromUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options);
    static ServerProperty fromSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions& options);

    // The storage's way back from a row: the data is read through the type's record and written
    // again, so the property holds what the record understood. Undefined gives the null property;
    // a type without a record is logged and gives it too. Permission bytes that do not parse at
    // all are stored as all Denied, so a damaged row never grants what it may have denied.
    static ServerProperty fromTypeAndData(ServerPropertyType type, const QByteArray& data);

    // Each reads the property's data when the type is the record's own, else gives the null record
    // (never the static default).
    ServerSslOptions toServerSslOptions() const;
    PushNotificationOptions toPushNotificationOptions() const;
    DirectoryServerOptions toDirectoryServerOptions() const;
    SmtpServerOptions toSmtpServerOptions() const;
    UserSelfRegistrationOptions toUserSelfRegistrationOptions() const;
    SelfSignedSslCertificateOptions toSelfSignedSslCertificateOptions() const;
    // Empty unless the type is WebApiAccessTokens.
    WebApiAccessTokens toWebApiAccessTokens() const;

    // The stored set laid over all Granted: a stored Inherited, or no stored set at all, reads as
    // Granted.
    GlobalPermissions toBasicGlobalPermissions() const;
    RoomPermissions toBasicPublicRoomPermissions() const;
    RoomPermissions toBasicPrivateRoomPermissions() const;

    // Through the records' own texts, so no secret appears.
    QString toString() const;

    friend bool operator==(const ServerProperty&, const ServerProperty&) = default;

private:
    ServerProperty(ServerPropertyType type, const QByteArray& data) : m_isNull(false), m_type(type), m_data(data) {}

    RoomPermissions basicRoomPermissions(ServerPropertyType storedType) const;

    bool m_isNull = true;
    ServerPropertyType m_type = ServerPropertyType::Undefined;
    QByteArray m_data;
};
