/*
 * Reads the filler's JSON settings into a value object, key by key, through two helpers that turn
 * missing or unusable entries into empty lists and zeros. Only an unreadable file or a JSON syntax
 * error makes the load fail; a wrong value inside valid JSON goes through without a message. The
 * loaded settings are logged once through toString().
 */
#include "TestDataFillerConfig.h"

#include <qtaux_core/misc/FileUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

#include <QDebug>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace
{
QStringList dirsOf(const QJsonObject& object, const char* key, const QString& baseDir)
{
    QStringList dirs;
    // A missing key or a value that is no array gives no folders. An entry that is no string reads
    // as empty and so names the configuration folder itself, with a "/" at its end.
    for (const QJsonValue& entry : object.value(QLatin1String(key)).toArray())
        dirs.append(baseDir + u'/' + entry.toString());
    return dirs;
}

qint32 numberOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // True for every JSON number, whole or not; a number in quotes is a string and gives 0.
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range is checked before the cast, because converting a double that does not fit into an
    // integer is undefined. 5.0 passes as 5, while 5.5 and 3000000000 give 0.
    if (number != std::trunc(number) || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(number);
}
}

std::optional<TestDataFillerConfig> TestDataFillerConfig::fromJsonConfigFile(const QString& path)
{
    QByteArray bytes;
    if (!FileUtil::readAll(path, &bytes)) {
        qCritical() << "Cannot read config file:" << path;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qCritical().noquote() << QStringLiteral("Json parse error: ") + error.errorString();
        return std::nullopt;
    }
    // For a document whose top level is an array this is an empty object, so every lookup below
    // falls back to its default.
    const QJsonObject object = document.object();
    // Folders are resolved against the place of the configuration file and not the working
    // directory: "texts" in "/data/filler.json" becomes "/data/texts".
    const QString baseDir = QFileInfo(path).absolutePath();

    TestDataFillerConfig config;
    config.m_charactersDirs = dirsOf(object, "characters_dirs", baseDir);
    config.m_publicRoomNamesDirs = dirsOf(object, "public_room_names_dirs", baseDir);
    config.m_textsDirs = dirsOf(object, "texts_dirs", baseDir);
    config.m_attachmentsDirs = dirsOf(object, "attachments_dirs", baseDir);
    config.m_totalNumberOfUsers = numberOf(object, "total_number_of_users");
    config.m_minUsersInPublicRoom = numberOf(object, "min_users_in_public_room");
    config.m_maxUsersInPublicRoom = numberOf(object, "max_users_in_public_room");
    config.m_numberOfPrivateRoomsPerUser = numberOf(object, "number_of_private_rooms_per_user");
    config.m_totalNumberOfPublicRooms = numberOf(object, "total_number_of_public_rooms");
    config.m_totalNumberOfTextMessages = numberOf(object, "total_number_of_text_messages");
    config.m_totalNumberOfAttachments = numberOf(object, "total_number_of_attachments");
    // A missing key or a value that is no string gives an empty password, which is the same as not
    // setting one.
    config.m_usersPassword = object.value(QLatin1String("users_password")).toString();
    qDebug().noquote() << config.toString();
    return config;
}

QString TestDataFillerConfig::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    const QString separator = QStringLiteral(", ");
    builder.add("m_charactersDirs", m_charactersDirs.join(separator));
    builder.add("m_publicRoomNamesDirs", m_publicRoomNamesDirs.join(separator));
    builder.add("m_textsDirs", m_textsDirs.join(separator));
    builder.add("m_attachmentsDirs", m_attachmentsDirs.join(separator));
    builder.add("m_totalNumberOfUsers", QString::number(m_totalNumberOfUsers));
    builder.add("m_minUsersInPublicRoom", QString::number(m_minUsersInPublicRoom));
    builder.add("m_maxUsersInPublicRoom", QString::number(m_maxUsersInPublicRoom));
    builder.add("m_numberOfPrivateRoomsPerUser", QString::number(m_numberOfPrivateRoomsPerUser));
    builder.add("m_totalNumberOfPublicRooms", QString::number(m_totalNumberOfPublicRooms));
    builder.add("m_totalNumberOfTextMessages", QString::number(m_totalNumberOfTextMessages));
    builder.add("m_totalNumberOfAttachments", QString::number(m_totalNumberOfAttachments));
    // Only the length is written, because fromJsonConfigFile() sends this text to the debug log;
    // it still shows whether a common password was set, as 0 means none.
    builder.add("m_usersPassword.size()", QString::number(m_usersPassword.size()));
    return builder.toString();
}
