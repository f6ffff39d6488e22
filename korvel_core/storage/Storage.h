#pragma once

// The one object through which the server reaches persisted data: one data-access object (DAO)
// per table, and the path of the database file.
//
// Main thread only, like every DAO it hands out. The DAOs belong to the storage: they are built
// with it, live exactly as long as it and are deleted by it; every accessor returns the same,
// never null, pointer for the storage's whole life.

#include <QObject>
#include <QString>

class UserDao;
class UserPictureDao;
class RoomDao;
class UserToRoomRelationDao;
class TextMessageDao;
class AttachmentDao;
class AttachmentUploadTaskDao;
class AttachmentDownloadTaskDao;
class LocalDataItemDao;
class ServerPropertyDao;
class UserSessionSnapshotDao;
class KnownLoginPairDao;

class Storage : public QObject
{
public:
    explicit Storage(QObject* parent);

    virtual UserDao* userDao() = 0;
    virtual UserPictureDao* userPictureDao() = 0;
    virtual RoomDao* roomDao() = 0;
    virtual UserToRoomRelationDao* userToRoomRelationDao() = 0;
    virtual TextMessageDao* textMessageDao() = 0;
    virtual AttachmentDao* attachmentDao() = 0;
    virtual AttachmentUploadTaskDao* attachmentUploadTaskDao() = 0;
    virtual AttachmentDownloadTaskDao* attachmentDownloadTaskDao() = 0;
    virtual LocalDataItemDao* localDataItemDao() = 0;
    virtual ServerPropertyDao* serverPropertyDao() = 0;
    virtual UserSessionSnapshotDao* userSessionSnapshotDao() = 0;
    virtual KnownLoginPairDao* knownLoginPairDao() = 0;
    // The path the SQL storage was opened with (a cache gives its inner storage's).
    virtual const QString& databaseFilePathName() const = 0;
};
