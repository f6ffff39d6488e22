#pragma once

// One user account as the server stores (one row of the user table) and sends it. A plain value;
// any thread. The null user (default construction) has only its null flag set; a user built from
// values is not null.
//
// The password hash is the stored form of PasswordHash (Argon2id); it never appears in the debug
// text and never leaves the server.

#include <persistent_data_entities/UserProperties.h>
#include <persistent_data_entities/UserStatus.h>

class User
{
public:
    User() = default;
    User(qint64 userId, const QString& userName, const QString& passwordHash, const UserStatus& status, bool isAdmin,
         const UserProperties& properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    void setUserId(qint64 userId) { m_userId = userId; }
    const QString& userName() const { return m_userName; }
    void setUserName(const QString& userName) { m_userName = userName; }
    const QString& passwordHash() const { return m_passwordHash; }
    void setPasswordHash(const QString& passwordHash) { m_passwordHash = passwordHash; }
    const UserStatus& status() const { return m_status; }
    void setStatus(const UserStatus& status) { m_status = status; }
    bool isAdmin() const { return m_isAdmin; }
    void setIsAdmin(bool isAdmin) { m_isAdmin = isAdmin; }
    const UserProperties& properties() const { return m_properties; }
    void setProperties(const UserProperties& properties) { m_properties = properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    void setCreatedUtcMillis(qint64 utcMillis) { m_createdUtcMillis = utcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }
    void setLastModifiedUtcMillis(qint64 utcMillis) { m_lastModifiedUtcMillis = utcMillis; }

    // The trimmed nickname, else first and last name joined by one blank and trimmed, else the
    // user name.
    QString displayName() const;

    // The stored form of a password: PasswordHash::make. Check a presented password with
    // PasswordHash::verify, never by comparing stored forms (each has its own salt).
    static QString passwordHashFromPassword(const QString& password);

    QString toString() const;

    friend bool operator==(const User& a, const User& b) = default;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    QString m_userName;
    QString m_passwordHash;
    UserStatus m_status = UserStatus::Active;
    bool m_isAdmin = false;
    UserProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
