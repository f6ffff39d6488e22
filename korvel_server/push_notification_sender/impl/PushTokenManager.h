#pragma once

// Keeps the APNs and FCM access tokens that the push clients send as bearer tokens, fetched from
// the push-token service: once on the next event-loop turn whenever push notifications are (or
// stay) enabled, then on every refresh tick (60000 ms) at which a token is missing or has less
// than 600 s left. A network failure keeps the held tokens; any reply that arrives replaces them.
// TLS towards the service is verified; the tokens appear in logs only as their lengths.
// Without a token service host nothing is asked for, which is logged once.
// Main thread only.

#include <push_notification_sender/impl/PushToken.h>

#include <QObject>
#include <QUrl>

class Engine;
class EngineEvent;
class GreenTimer;
class PushNotificationSettings;
class QNetworkAccessManager;
class QNetworkReply;

namespace push_notification_sender_impl
{
class PushTokenManager : public QObject
{
    Q_OBJECT

public:
    // Connects to the engine's events before anything else of the push service does, then applies
    // the current options.
    PushTokenManager(Engine* engine, const PushNotificationSettings& settings, QObject* parent);

    // The held token texts; empty while none is held.
    const QString& apnsAccessToken() const { return m_apnsToken.accessToken; }
    const QString& fcmAccessToken() const { return m_fcmToken.accessToken; }

    // "korvel-version" of every token request.
    static QString versionText();
    // A held token with at least marginSeconds whole seconds left at now (an invalid expiration
    // time counts as none left).
    static bool isFresh(const PushToken& token, qint64 marginSeconds, const QDateTime& nowUtc);

private:
    void onEngineEvent(const EngineEvent& event);
    void applyPushNotificationOptions();
    void onRefreshTimeout();
    void requestTokens();
    void onTokensReplyFinished(QNetworkReply* reply);

    Engine* m_engine;
    QNetworkAccessManager* m_networkAccessManager;
    GreenTimer* m_refreshTimer;
    QUrl m_tokenServiceUrl;
    qint64 m_refreshIntervalMs;
    qint64 m_refreshMarginSeconds;
    bool m_noServiceLogged = false;
    // One request at a time: a slow service would otherwise get one more on every refresh tick.
    bool m_isRequestingTokens = false;
    PushToken m_apnsToken;
    PushToken m_fcmToken;
};
}
