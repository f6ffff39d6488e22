#pragma once

// What the test data filler makes, read once from its JSON file. Every folder of the four lists
// is the configuration file's folder + "/" + the entry as written (an absolute entry too); the
// seven totals are 32-bit integers, 0 when missing or unusable (a string, a fraction, out of
// range); a top-level array gives all defaults. "users_password", when set, is the password of
// every generated user instead of one random password each; it appears in no debug text.
// A copyable value; any thread.

#include <QString>
#include <QStringList>

#include <optional>

class TestDataFillerConfig
{
public:
    // The configuration in the file, or none after one critical line (the file cannot be read,
    // or is no JSON): the start-up then ends with exit code 1.
    static std::optional<TestDataFillerConfig> fromJsonConfigFile(const QString& path);

    const QStringList& charactersDirs() const { return m_charactersDirs; }
    const QStringList& publicRoomNamesDirs() const { return m_publicRoomNamesDirs; }
    const QStringList& textsDirs() const { return m_textsDirs; }
    const QStringList& attachmentsDirs() const { return m_attachmentsDirs; }
    qint32 totalNumberOfUsers() const { return m_totalNumberOfUsers; }
    qint32 minUsersInPublicRoom() const { return m_minUsersInPublicRoom; }
    qint32 maxUsersInPublicRoom() const { return m_maxUsersInPublicRoom; }
    qint32 numberOfPrivateRoomsPerUser() const { return m_numberOfPrivateRoomsPerUser; }
    qint32 totalNumberOfPublicRooms() const { return m_totalNumberOfPublicRooms; }
    qint32 totalNumberOfTextMessages() const { return m_totalNumberOfTextMessages; }
    qint32 totalNumberOfAttachments() const { return m_totalNumberOfAttachments; }
    // Empty: each generated user gets its own random password.
    const QString& usersPassword() const { return m_usersPassword; }

    QString toString() const;

private:
    QStringList m_charactersDirs;
    QStringList m_publicRoomNamesDirs;
    QStringList m_textsDirs;
    QStringList m_attachmentsDirs;
    qint32 m_totalNumberOfUsers = 0;
    qint32 m_minUsersInPublicRoom = 0;
    qint32 m_maxUsersInPublicRoom = 0;
    qint32 m_numberOfPrivateRoomsPerUser = 0;
    qint32 m_totalNumberOfPublicRooms = 0;
    qint32 m_totalNumberOfTextMessages = 0;
    qint32 m_totalNumberOfAttachments = 0;
    QString m_usersPassword;
};
