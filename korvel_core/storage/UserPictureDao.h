#pragma once

// User pictures: at most one per user, keyed by the user's id (so no id allocator).
// Implemented by the SQL storage and again by its cache; main thread only. Database failures
// throw StorageException; absence is never an error.

#include <persistent_data_entities/FlatSet.h>

#include <QByteArray>
#include <QtGlobal>

class UserPicture;

class UserPictureDao
{
public:
    virtual ~UserPictureDao() = default;

    virtual void insertOrReplaceUserPicture(const UserPicture& userPicture) = 0;
    virtual void deleteUserPictureByUserId(qint64 userId) = 0;
    // The null picture when absent.
    virtual UserPicture findUserPictureByUserId(qint64 userId) = 0;
    // SHA-1 (20 bytes) over (userId, lastModifiedUtcMillis) of every user of the set who has a
    // picture, in ascending user id, each number 8 bytes little-endian.
    virtual QByteArray usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) = 0;
    // -1 when the user has no picture.
    virtual qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) = 0;
    virtual qint64 userPictureCount() = 0;
};
