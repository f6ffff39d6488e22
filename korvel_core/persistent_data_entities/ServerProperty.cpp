/*
 * Converts typed settings records to and from one generic pair of type and bytes. A factory
 * encodes its record and tags it with the type; the matching accessor checks the tag and decodes
 * the bytes again. fromTypeAndData() joins a decoder and a factory to rebuild a property from raw
 * bytes, and toString() goes through the accessors. A new type therefore needs a factory, an
 * accessor and a case in both switches.
 */
#include <persistent_data_entities/ServerProperty.h>

#include <qtaux_core/prime/ToStringBuilder.h>

#include <QDebug>

namespace
{
// Bytes that are not a permission set at all are stored as all Denied: normalised to the reader's
// fallback (all Inherited) they would read back as all Granted.
template <typename Permissions>
Permissions storedPermissionsOrAllDenied(const QByteArray& data)
{
    Permissions stored;
    // This overload reports failure in its return value, so damaged bytes can be told apart from a
    // readable set that really is all Inherited.
    if (Permissions::fromByteArray(data, &stored))
        return stored;
    qCritical() << "Unreadable basic permissions, taken as all Denied";
    return Permissions::allDenied();
}
}

// The states are stored as given: an Inherited stays Inherited in the bytes and turns into Granted
// only when toBasicGlobalPermissions() reads it.
ServerProperty ServerProperty::fromBasicGlobalPermissions(const GlobalPermissions& permissions)
{
    return ServerProperty(ServerPropertyType::BasicGlobalPermissions, permissions.toByteArray());
}

ServerProperty ServerProperty::fromWebApiAccessTokens(const WebApiAccessTokens& tokens)
{
    return ServerProperty(ServerPropertyType::WebApiAccessTokens, tokens.toByteArray());
}

// Public and private rooms share one record class, so the type is all that tells this property
// from the private one. A wrong type here would still parse and would apply the set to the other
// kind of room.
ServerProperty ServerProperty::fromBasicPublicRoomPermissions(const RoomPermissions& permissions)
{
    return ServerProperty(ServerPropertyType::BasicPublicRoomPermissions, permissions.toByteArray());
}

ServerProperty ServerProperty::fromBasicPrivateRoomPermissions(const RoomPermissions& permissions)
{
    return ServerProperty(ServerPropertyType::BasicPrivateRoomPermissions, permissions.toByteArray());
}

// Secrets are written too, since the record's writer includes the private key and its pass phrase.
// A property built from a blanked copy would hold them empty, so blanking belongs on the way to a
// client and not before storing.
ServerProperty ServerProperty::fromServerSslOptions(const ServerSslOptions& options)
{
    return ServerProperty(ServerPropertyType::ServerSslOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromPushNotificationOptions(const PushNotificationOptions& options)
{
    return ServerProperty(ServerPropertyType::PushNotificationOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromDirectoryServerOptions(const DirectoryServerOptions& options)
{
    return ServerProperty(ServerPropertyType::DirectoryServerOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromSmtpServerOptions(const SmtpServerOptions& options)
{
    return ServerProperty(ServerPropertyType::SmtpServerOptions, options.toByteArray());
}

ServerProperty ServerProperty::fromUserSelfRegistrationOptions(const UserSelfRegistrationOptions& options)
{
    return ServerProperty(ServerPropertyType::UserSelfRegistrationOptions, options.toByteArray());
}

// A null record gives a property that is itself not null: its data has zero bytes, isNull() is
// false, and toSelfSignedSslCertificateOptions() returns the null record again.
ServerProperty ServerProperty::fromSelfSignedSslCertificateOptions(const SelfSignedSslCertificateOptions& options)
{
    return ServerProperty(ServerPropertyType::SelfSignedSslCertificateOptions, options.toByteArray());
}

// Equality compares the bytes and not their meaning, so decoding and encoding again lets a loaded
// property be compared with one freshly built by a factory.
ServerProperty ServerProperty::fromTypeAndData(ServerPropertyType type, const QByteArray& data)
{
    switch (type.value()) {
    case ServerPropertyType::Undefined:
        return {};
    case ServerPropertyType::BasicGlobalPermissions:
        return fromBasicGlobalPermissions(storedPermissionsOrAllDenied<GlobalPermissions>(data));
    case ServerPropertyType::WebApiAccessTokens:
        return fromWebApiAccessTokens(WebApiAccessTokens::fromByteArray(data));
    case ServerPropertyType::BasicPublicRoomPermissions:
        return fromBasicPublicRoomPermissions(storedPermissionsOrAllDenied<RoomPermissions>(data));
    case ServerPropertyType::BasicPrivateRoomPermissions:
        return fromBasicPrivateRoomPermissions(storedPermissionsOrAllDenied<RoomPermissions>(data));
    case ServerPropertyType::ServerSslOptions:
        // A damaged row gives the null record, which is written as its fields. The resulting
        // property reads back as a record that is not null, with the switch off and three empty
        // texts.
        return fromServerSslOptions(ServerSslOptions::fromByteArray(data));
    case ServerPropertyType::PushNotificationOptions:
        return fromPushNotificationOptions(PushNotificationOptions::fromByteArray(data));
    case ServerPropertyType::DirectoryServerOptions:
        return fromDirectoryServerOptions(DirectoryServerOptions::fromByteArray(data));
    case ServerPropertyType::SmtpServerOptions:
        return fromSmtpServerOptions(SmtpServerOptions::fromByteArray(data));
    case ServerPropertyType::UserSelfRegistrationOptions:
        return fromUserSelfRegistrationOptions(UserSelfRegistrationOptions::fromByteArray(data));
    case ServerPropertyType::SelfSignedSslCertificateOptions:
        // Here a damaged row ends as zero bytes, because this record writes null that way, and so
        // it reads back as null.
        return fromSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions::fromByteArray(data));
    }
    // The eleven named types all return above, so only a value without a case gets here. A type
    // added to the enumeration but not to this switch would lose its data at this point.
    qCritical() << "Unhandled:" << type.name();
    return {};
}

// The type is checked before the bytes are touched, because the encoded fields do not say which
// record they belong to. Asking a property of another type gives the null record without a log
// line, while damaged data of the right type gives it with one.
ServerSslOptions ServerProperty::toServerSslOptions() const
{
    return m_type == ServerPropertyType::ServerSslOptions ? ServerSslOptions::fromByteArray(m_data) : ServerSslOptions();
}

// Nothing is cached: each call decodes m_data again, so a caller that needs several fields should
// keep the returned record.
PushNotificationOptions ServerProperty::toPushNotificationOptions() const
{
    return m_type == ServerPropertyType::PushNotificationOptions ? PushNotificationOptions::fromByteArray(m_data)
                                                                 : PushNotificationOptions();
}

DirectoryServerOptions ServerProperty::toDirectoryServerOptions() const
{
    return m_type == ServerPropertyType::DirectoryServerOptions ? DirectoryServerOptions::fromByteArray(m_data)
                                                                : DirectoryServerOptions();
}

SmtpServerOptions ServerProperty::toSmtpServerOptions() const
{
    return m_type == ServerPropertyType::SmtpServerOptions ? SmtpServerOptions::fromByteArray(m_data)
                                                           : SmtpServerOptions();
}

UserSelfRegistrationOptions ServerProperty::toUserSelfRegistrationOptions() const
{
    return m_type == ServerPropertyType::UserSelfRegistrationOptions
        ? UserSelfRegistrationOptions::fromByteArray(m_data)
        : UserSelfRegistrationOptions();
}

// Null can mean that the property has another type, that no certificate was stored, or that the
// data is damaged. type() singles out the first case.
SelfSignedSslCertificateOptions ServerProperty::toSelfSignedSslCertificateOptions() const
{
    return m_type == ServerPropertyType::SelfSignedSslCertificateOptions
        ? SelfSignedSslCertificateOptions::fromByteArray(m_data)
        : SelfSignedSslCertificateOptions();
}

WebApiAccessTokens ServerProperty::toWebApiAccessTokens() const
{
    return m_type == ServerPropertyType::WebApiAccessTokens ? WebApiAccessTokens::fromByteArray(m_data)
                                                            : WebApiAccessTokens();
}

// A stored set with one permission Inherited and another Denied reads as Granted and Denied.
GlobalPermissions ServerProperty::toBasicGlobalPermissions() const
{
    // A property of another type stores no basic set: all Inherited over all Granted.
    return m_type == ServerPropertyType::BasicGlobalPermissions ? GlobalPermissions::basicFromByteArray(m_data)
                                                                : GlobalPermissions::allGranted();
}

// Shared by the two room accessors, which differ only in the type they ask for. A mismatch does
// not fall back to the set that is there: asking a BasicPublicRoomPermissions property for the
// private set gives all Granted, even if the public set denies something.
RoomPermissions ServerProperty::basicRoomPermissions(ServerPropertyType storedType) const
{
    return m_type == storedType ? RoomPermissions::basicFromByteArray(m_data) : RoomPermissions::allGranted();
}

RoomPermissions ServerProperty::toBasicPublicRoomPermissions() const
{
    return basicRoomPermissions(ServerPropertyType::BasicPublicRoomPermissions);
}

RoomPermissions ServerProperty::toBasicPrivateRoomPermissions() const
{
    return basicRoomPermissions(ServerPropertyType::BasicPrivateRoomPermissions);
}

// Chooses the accessor by type, so the text shows decoded values instead of raw bytes.
QString ServerProperty::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_type", m_type.name());
    switch (m_type.value()) {
    case ServerPropertyType::BasicGlobalPermissions:
        // The accessor has already laid the set over all Granted, so a stored Inherited shows up
        // as Granted in this text.
        builder.add("toBasicGlobalPermissions().toString()", toBasicGlobalPermissions().toString());
        break;
    case ServerPropertyType::WebApiAccessTokens:
        builder.add("toWebApiAccessTokens().toString()", toWebApiAccessTokens().toString());
        break;
    case ServerPropertyType::BasicPublicRoomPermissions:
        builder.add("toBasicPublicRoomPermissions().toString()", toBasicPublicRoomPermissions().toString());
        break;
    case ServerPropertyType::BasicPrivateRoomPermissions:
        builder.add("toBasicPrivateRoomPermissions().toString()", toBasicPrivateRoomPermissions().toString());
        break;
    case ServerPropertyType::ServerSslOptions:
        builder.add("toServerSslOptions().toString()", toServerSslOptions().toString());
        break;
    case ServerPropertyType::PushNotificationOptions:
        builder.add("toPushNotificationOptions().toString()", toPushNotificationOptions().toString());
        break;
    case ServerPropertyType::DirectoryServerOptions:
        builder.add("toDirectoryServerOptions().toString()", toDirectoryServerOptions().toString());
        break;
    case ServerPropertyType::SmtpServerOptions:
        builder.add("toSmtpServerOptions().toString()", toSmtpServerOptions().toString());
        break;
    case ServerPropertyType::UserSelfRegistrationOptions:
        builder.add("toUserSelfRegistrationOptions().toString()", toUserSelfRegistrationOptions().toString());
        break;
    case ServerPropertyType::SelfSignedSslCertificateOptions:
        builder.add("toSelfSignedSslCertificateOptions().toString()",
                    toSelfSignedSslCertificateOptions().toString());
        break;
    // The null property comes here, as would a type without a case. Only the size of the data is
    // shown, since without a record nothing tells which bytes are secret.
    default:
        builder.add("m_type.name()", m_type.name());
        builder.add("m_data.size()", m_data.size());
        break;
    }
    return builder.toString();
}
