#include <persistent_data_entities/DirectoryServerOptions.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

DirectoryServerOptions::DirectoryServerOptions(bool isDirectoryServerEnabled, const HostPort& hostPort,
                                               bool isSslEnabled, const QString& adminDn,
                                               const QString& adminPassword, const QString& baseDnForUserAuth,
                                               const QString& attrNameForUserAuth, bool isUserSyncEnabled,
                                               qint64 userSyncIntervalInMillis,
                                               const DirectoryFieldMapping& fieldMapping)
    : m_isNull(false),
      m_isDirectoryServerEnabled(isDirectoryServerEnabled),
      m_hostPort(hostPort),
      m_isSslEnabled(isSslEnabled),
      m_adminDn(adminDn),
      m_adminPassword(adminPassword),
      m_baseDnForUserAuth(baseDnForUserAuth),
      m_attrNameForUserAuth(attrNameForUserAuth),
      m_isUserSyncEnabled(isUserSyncEnabled),
      m_userSyncIntervalInMillis(userSyncIntervalInMillis),
      m_fieldMapping(fieldMapping)
{
}

const DirectoryServerOptions& DirectoryServerOptions::defaultValue()
{
    static const DirectoryServerOptions options(false, HostPort(QString(), 636), true, QString(), QString(),
                                                QString(), QString(), true, 3600000,
                                                DirectoryFieldMapping::defaultMapping());
    return options;
}

DirectoryServerOptions DirectoryServerOptions::withSecretsBlanked() const
{
    DirectoryServerOptions copy = *this;
    copy.m_adminPassword.clear();
    return copy;
}

DirectoryServerOptions DirectoryServerOptions::fromByteArray(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    if (!reader.hasError()) {
        const bool isDirectoryServerEnabled = reader.readBool();
        const QString host = reader.readString();
        const quint16 port = reader.readUInt16();
        const bool isSslEnabled = reader.readBool();
        const QString adminDn = reader.readString();
        const QString adminPassword = reader.readString();
        const QString baseDnForUserAuth = reader.readString();
        const QString attrNameForUserAuth = reader.readString();
        const bool isUserSyncEnabled = reader.readBool();
        const qint64 userSyncIntervalInMillis = reader.readInt64();
        const QByteArray fieldMapping = reader.readByteArray();
        if (!reader.hasError()) {
            return DirectoryServerOptions(isDirectoryServerEnabled, HostPort(host, port), isSslEnabled, adminDn,
                                          adminPassword, baseDnForUserAuth, attrNameForUserAuth,
                                          isUserSyncEnabled, userSyncIntervalInMillis,
                                          DirectoryFieldMapping::fromByteArray(fieldMapping));
        }
    }
    qCritical() << reader.errorText();
    return {};
}

QByteArray DirectoryServerOptions::toByteArray() const
{
    if (m_isNull)
        return {};
    ArgList args;
    args.append(m_isDirectoryServerEnabled);
    args.append(m_hostPort.host());
    args.append(m_hostPort.port());
    args.append(m_isSslEnabled);
    args.append(m_adminDn);
    args.append(m_adminPassword);
    args.append(m_baseDnForUserAuth);
    args.append(m_attrNameForUserAuth);
    args.append(m_isUserSyncEnabled);
    args.append(m_userSyncIntervalInMillis);
    args.append(m_fieldMapping.toByteArray());
    return args.toByteArray();
}

QString DirectoryServerOptions::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_isDirectoryServerEnabled", m_isDirectoryServerEnabled);
    builder.add("m_hostPort.toString()", m_hostPort.toString());
    builder.add("m_isSslEnabled", m_isSslEnabled);
    builder.add("m_adminDn", m_adminDn);
    builder.add("m_adminPassword.size()", m_adminPassword.size());
    builder.add("m_baseDnForUserAuth", m_baseDnForUserAuth);
    builder.add("m_attrNameForUserAuth", m_attrNameForUserAuth);
    builder.add("m_isUserSyncEnabled", m_isUserSyncEnabled);
    builder.add("m_userSyncIntervalInMillis", m_userSyncIntervalInMillis);
    builder.add("m_fieldMapping.toString()", m_fieldMapping.toString());
    return builder.toString();
}
