#pragma once

// Users' pictures, at most one per user, and their 64x64 JPEG thumbnails, each made once and then
// kept (also the answer "no usable picture") until the user's picture changes.
// Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QByteArray>
#include <QObject>

#include <persistent_data_entities/FlatSet.h>

class UserPicture;
class UserPictureProperties;

class UserPictureEngine : public QObject
{
public:
    explicit UserPictureEngine(QObject* parent);

    // A first picture and a replacement are announced alike.
    virtual void insertOrReplaceUserPicture(const UserPicture& userPicture) = 0;
    // Keeps the stored picture's createdUtcMillis; the bytes are not decoded here.
    virtual void setUserPicture(qint64 userId, const QByteArray& imageData, const UserPictureProperties& properties) = 0;
    // Announced also when the user had no picture.
    virtual void deleteUserPicture(qint64 userId) = 0;
    virtual UserPicture findUserPictureByUserId(qint64 userId) = 0;
    // JPEG bytes, or empty when the user has no picture that decodes.
    virtual QByteArray userThumbnail(qint64 userId) = 0;
    virtual QByteArray usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) = 0;
    virtual qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) = 0;
    virtual qint64 userPictureCount() = 0;
};
