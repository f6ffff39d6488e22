#pragma once

// One logged-in client of one user and what the server knows about it while the session lives:
// platform, push tokens and key, echo settings, intercom choices, idle state, recent ping times
// and the UDP crypt key. Made only by UserSessionPool::createUserSession (a login or a restored
// snapshot), as the pool's child. The binary connections bound to it are those the connection
// pool lists under its id; a mobile session with a device token outlives all of them.
//
// What holds: change signals fire only when the stored value changes; the UDP key is empty until
// the first event-loop turn after construction, then 32 bytes, replaced every hour; the session
// ends itself only by a deferred deletion (expiry, last connection gone). Its destructor first
// announces isAboutToBeDestroyed (the pool forgets it there), then deletes every connection
// still bound to it. The pool hears each change by a direct call before the session's own signal
// is emitted, as a connection made first would; a connection per session and signal would cost
// memory. The video quality manager and the remote-control keeper are made on first use: most
// sessions never need them. Main thread only.

#include <korvel_server_core/sessions/UserSessionExpirer.h>
#include <korvel_server_core/sessions/UserSessionServices.h>

#include <persistent_data_entities/ClientType.h>
#include <persistent_data_entities/PingTimeHistory.h>
#include <persistent_data_entities/UserIntercomSummary.h>
#include <persistent_data_entities/UserSessionInfo.h>
#include <persistent_data_entities/UserSessionSettings.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class RemoteControlAccessKeeper;
class SvcVideoQualityManager;
class UserSessionPool;

class UserSession : public QObject
{
    Q_OBJECT

public:
    // Only the pool builds sessions.
    UserSession(qint64 userId, const QByteArray& userSessionId, ClientType clientType,
                const QString& clientDeviceToken, const QString& voIpDeviceToken,
                const QByteArray& pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate,
                const UserSessionServices& services, UserSessionPool* pool);
    ~UserSession() override;

    // 32 random bytes: the id of a new login's session.
    static QByteArray generateUserSessionId();

    qint64 userId() const { return m_userId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    // The public name of the session (UDP datagrams, session events, deletion requests).
    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }
    qint64 creationUtcMillis() const { return m_creationUtcMillis; }
    ClientType clientType() const { return m_clientType; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }
    const UserSessionServices& services() const { return m_services; }
    UserSessionExpirer* expirer() { return &m_expirer; }
    const UserSessionExpirer* expirer() const { return &m_expirer; }
    // Made on the first call, as it would have been at the session's creation.
    SvcVideoQualityManager* svcVideoQualityManager();
    RemoteControlAccessKeeper* remoteControlAccessKeeper();

    const UserSessionSettings& userSessionSettings() const { return m_userSessionSettings; }
    void setUserSessionSettings(const UserSessionSettings& settings);
    bool isIdle() const { return m_idle; }
    void setIdle(bool idle);
    const UserIntercomSummary& userIntercomSummary() const;
    // Null while the session has kept the empty summary: for readers of many sessions that would
    // otherwise make each one's.
    const UserIntercomSummary* storedUserIntercomSummary() const { return m_userIntercomSummary.get(); }
    void setUserIntercomSummary(const UserIntercomSummary& summary);
    // The ping handler adds to it.
    PingTimeHistory& pingTimes() { return m_pingTimes; }
    const PingTimeHistory& pingTimes() const { return m_pingTimes; }

    const QString& clientDeviceToken() const { return m_clientDeviceToken; }
    // An Android client's VoIP pushes go to its client device token; other types have their own.
    QString voIpDeviceToken() const;
    void setVoIpDeviceToken(const QString& token);
    const QByteArray& pushNotificationEncryptionKey() const { return m_pushNotificationEncryptionKey; }
    void setPushNotificationEncryptionKey(const QByteArray& key);
    const QByteArray& udpCryptKey() const { return m_udpCryptKey; }

    // Id hash, creation time, IPv4 address of the newest bound connection (0 without one), type.
    UserSessionInfo toUserSessionInfo() const;

    // The pool calls this when the last bound connection is about to go: the intercom part and
    // the settings are reset; a mobile session with a device token stays (its ping times are
    // cleared), any other is deleted later.
    void onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();

Q_SIGNALS:
    void isAboutToBeDestroyed(UserSession* session);
    void idleStateChanged();
    void userIntercomSummaryChanged();
    void userSessionSettingsChanged(UserSession* session);
    void udpCryptKeyChanged(UserSession* session);
    // Never emitted: the client device token is fixed at creation. Kept for listeners that name it.
    void clientDeviceTokenChanged(UserSession* session);
    void voIpDeviceTokenChanged(UserSession* session);
    void pushNotificationEncryptionKeyChanged(UserSession* session);

private Q_SLOTS:
    // A new key, the next rotation scheduled with the pool.
    void rotateUdpCryptKey();

private:
    friend class UserSessionPool;

    UserIntercomSummary emptyUserIntercomSummary() const;
    // The pool's relay of a change, emitted by the pool for this session.
    void tellPool(void (UserSessionPool::*poolSignal)(UserSession*));

    qint64 m_userId;
    QByteArray m_userSessionId;
    QByteArray m_userSessionIdHash;
    qint64 m_creationUtcMillis;
    ClientType m_clientType;
    bool m_isClientSignedByProductionCertificate;
    bool m_idle = false;
    // Whether the pool's rotation schedule holds this session, and where.
    bool m_udpCryptKeyRotationScheduled = false;
    qint64 m_udpCryptKeyRotationDeadline = 0;
    UserSessionServices m_services;
    // Null once the pool is being deleted: it then hears nothing more, as its connections would
    // have been cut.
    UserSessionPool* m_pool;
    // GreenTimerContext::now at creation, the start of a lazily made video quality manager.
    qint64 m_creationMonotonicMillis;
    UserSessionExpirer m_expirer;
    SvcVideoQualityManager* m_svcVideoQualityManager = nullptr; // a child once made
    // Owned, not a child: deleted first in the destructor.
    std::unique_ptr<RemoteControlAccessKeeper> m_remoteControlAccessKeeper;
    UserSessionSettings m_userSessionSettings;
    // Null while it is the empty summary, which most sessions keep; made when first read or set.
    mutable std::unique_ptr<UserIntercomSummary> m_userIntercomSummary;
    PingTimeHistory m_pingTimes;
    QString m_clientDeviceToken;
    QString m_voIpDeviceToken;
    QByteArray m_pushNotificationEncryptionKey;
    QByteArray m_udpCryptKey;
};
