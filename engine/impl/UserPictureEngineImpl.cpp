/*
 * Stores user pictures through the storage and serves 64 by 64 JPEG thumbnails made from them on
 * demand. A change drops the user's entry in m_thumbnails first, then writes through the DAO and
 * emits its event last, so a listener that asks for the thumbnail at once gets one made from the
 * new picture. Reads other than the thumbnail go straight to the DAO.
 */
#include <engine/impl/UserPictureEngineImpl.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/UserEngine.h>
#include <engine/impl/EngineLog.h>

#include <storage/Storage.h>
#include <storage/UserDao.h>
#include <storage/UserPictureDao.h>

#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>

#include <QBuffer>
#include <QDateTime>
#include <QImage>

namespace engine_impl
{
namespace
{
constexpr int ThumbnailSize = 64;
}

UserPictureEngineImpl::UserPictureEngineImpl(Storage* storage, Engine* engine)
    : UserPictureEngine(engine), m_storage(storage), m_engine(engine)
{
}

void UserPictureEngineImpl::insertOrReplaceUserPicture(const UserPicture& userPicture)
{
    // Dropped ahead of the user check; a rejected call costs at most a fresh decode later.
    m_thumbnails.remove(userPicture.userId());
    if (m_storage->userDao()->findUserByUserId(userPicture.userId()).isNull()) {
        engineCritical() << EngineErrorText::userNotFound(userPicture.userId());
        return;
    }
    m_storage->userPictureDao()->insertOrReplaceUserPicture(userPicture);
    emit engineEvent(UserPictureChangedEngineEvent(userPicture.userId()));
}

void UserPictureEngineImpl::setUserPicture(qint64 userId, const QByteArray& imageData,
                                           const UserPictureProperties& properties)
{
    m_thumbnails.remove(userId);
    if (m_storage->userDao()->findUserByUserId(userId).isNull()) {
        engineCritical() << EngineErrorText::userNotFound(userId);
        return;
    }
    // A replacement keeps the stored creation time: with a picture created at 1000 and the clock
    // at 5000, the new one carries 1000 and 5000, while a first picture carries 5000 twice.
    const UserPicture stored = m_storage->userPictureDao()->findUserPictureByUserId(userId);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    insertOrReplaceUserPicture(
        UserPicture(userId, imageData, properties, stored.isNull() ? now : stored.createdUtcMillis(), now));
}

void UserPictureEngineImpl::deleteUserPicture(qint64 userId)
{
    m_thumbnails.remove(userId);
    m_storage->userPictureDao()->deleteUserPictureByUserId(userId);
    emit engineEvent(UserPictureDeletedEngineEvent(userId));
}

UserPicture UserPictureEngineImpl::findUserPictureByUserId(qint64 userId)
{
    return m_storage->userPictureDao()->findUserPictureByUserId(userId);
}

QByteArray UserPictureEngineImpl::userThumbnail(qint64 userId)
{
    // Looked up by iterator because empty bytes are a valid entry: they record that there was no
    // usable picture, and spare the next call the query and the decode.
    const auto held = m_thumbnails.constFind(userId);
    if (held != m_thumbnails.cend())
        return *held;
    // An unknown user gets empty bytes but no entry, so the id is looked up afresh if that user is
    // created later.
    if (m_engine->userEngine()->findUserByUserId(userId).isNull())
        return QByteArray();
    const UserPicture picture = findUserPictureByUserId(userId);
    const QByteArray thumbnail = picture.isNull() ? QByteArray() : thumbnailOf(picture.imageData());
    m_thumbnails.insert(userId, thumbnail);
    return thumbnail;
}

QByteArray UserPictureEngineImpl::thumbnailOf(const QByteArray& imageData)
{
    const QImage image = QImage::fromData(imageData);
    if (image.isNull())
        return QByteArray();
    // Both sides are forced to 64, so a 200 by 100 picture comes out square and distorted, not
    // cropped or padded.
    const QImage scaled =
        image.scaled(ThumbnailSize, ThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The -1 takes Qt's default JPEG quality. A failed save gives empty bytes, which the caller
    // holds just like an undecodable picture.
    if (!scaled.save(&buffer, "JPEG", -1))
        return QByteArray();
    return bytes;
}

QByteArray UserPictureEngineImpl::usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds)
{
    return m_storage->userPictureDao()->usersPicturesChecksumByUsersIds(userIds);
}

qint64 UserPictureEngineImpl::userPictureLastModifiedUtcMillisByUserId(qint64 userId)
{
    return m_storage->userPictureDao()->userPictureLastModifiedUtcMillisByUserId(userId);
}

qint64 UserPictureEngineImpl::userPictureCount()
{
    return m_storage->userPictureDao()->userPictureCount();
}
}

#include "moc_UserPictureEngineImpl.cpp"
