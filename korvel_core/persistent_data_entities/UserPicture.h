#pragma once

// The picture of one user as stored (one row of the picture table, keyed by the user id) and
// handed to clients; the image bytes are opaque here. A plain value; any thread. The null picture
// is the default construction; one built from values is not null.

#include <persistent_data_entities/UserPictureProperties.h>

class UserPicture
{
public:
    UserPicture() = default;
    UserPicture(qint64 userId, const QByteArray& imageData, const UserPictureProperties& properties,
                qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const QByteArray& imageData() const { return m_imageData; }
    const UserPictureProperties& properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // Shows the image's length, never its bytes.
    QString toString() const;

    friend bool operator==(const UserPicture& a, const UserPicture& b) = default;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    QByteArray m_imageData;
    UserPictureProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
