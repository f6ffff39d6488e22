#pragma once

// The user picture engine over the storage; see UserPictureEngine.h. Holds the thumbnail cache:
// per user asked for, the JPEG bytes or empty bytes for "no usable picture"; unbounded, dropped
// for a user whenever that user's picture is set or deleted. Main thread only.

#include <engine/EngineEvent.h>
#include <engine/UserPictureEngine.h>

#include <QHash>

class Engine;
class Storage;

namespace engine_impl
{
class UserPictureEngineImpl : public UserPictureEngine
{
    Q_OBJECT

public:
    UserPictureEngineImpl(Storage* storage, Engine* engine);

    void insertOrReplaceUserPicture(const UserPicture& userPicture) override;
    void setUserPicture(qint64 userId, const QByteArray& imageData, const UserPictureProperties& properties) override;
    void deleteUserPicture(qint64 userId) override;
    UserPicture findUserPictureByUserId(qint64 userId) override;
    QByteArray userThumbnail(qint64 userId) override;
    QByteArray usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) override;
    qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) override;
    qint64 userPictureCount() override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    // The thumbnail of the picture bytes; empty when they do not decode.
    static QByteArray thumbnailOf(const QByteArray& imageData);

    Storage* m_storage;
    Engine* m_engine;
    QHash<qint64, QByteArray> m_thumbnails;
};
}
