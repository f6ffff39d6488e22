/*
 * Fetches both access tokens with a single HTTPS request and holds them for the clients to read.
 * Requests are prompted by the options, at construction and on a change, and by the refresh timer
 * when a token is running out. Both ways end in requestTokens, which lets one request run at a
 * time; the reply handler stores the result and clears the way for the next. A failed request is
 * not repeated at once but waits for the next tick or options change.
 */
#include "PushTokenManager.h"

#include <push_notification_sender/PushNotificationSettings.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/ServerPropertyEngine.h>

#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/ServerProperty.h>

#include <push_notification_sender/impl/NotificationData.h>
#include <push_notification_sender/impl/PushTokenServiceReply.h>

#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/prime/Version.h>

#include <korvel_version/KorvelVersion.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace push_notification_sender_impl
{
PushTokenManager::PushTokenManager(Engine* engine, const PushNotificationSettings& settings, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_networkAccessManager(new QNetworkAccessManager(this))
    , m_refreshTimer(new GreenTimer(this))
    , m_refreshIntervalMs(settings.tokenRefreshIntervalMs)
    , m_refreshMarginSeconds(settings.tokenRefreshMarginSeconds)
{
    // Replies delete themselves after finishing, which is why the finished handler does not delete
    // them.
    m_networkAccessManager->setAutoDeleteReplies(true);
    // With no host the URL stays empty, which requestTokens takes as the sign that no service is
    // set.
    if (!settings.tokenServiceHost.isEmpty()) {
        m_tokenServiceUrl = QUrl(QStringLiteral("https://") + settings.tokenServiceHost
                                     + QStringLiteral("/pushtoken/api/v1/push_tokens"),
                                 QUrl::TolerantMode);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("korvel-version"), versionText());
        m_tokenServiceUrl.setQuery(query);
    }
    connect(m_refreshTimer, &GreenTimer::timeout, this, &PushTokenManager::onRefreshTimeout);
    // What a ServerPropertyWatcher of the push options does; this library sits below the server core.
    connect(engine, &Engine::engineEvent, this, &PushTokenManager::onEngineEvent);
    applyPushNotificationOptions();
}

QString PushTokenManager::versionText()
{
    return korvelVersion().toString();
}

// The type test must come first, since the cast is valid only for that event class.
void PushTokenManager::onEngineEvent(const EngineEvent& event)
{
    if (event.type() == EngineEventType::ServerPropertyChangedEngineEvent
        && static_cast<const ServerPropertyChangedEngineEvent&>(event).serverProperty().type()
            == ServerPropertyType::PushNotificationOptions)
        applyPushNotificationOptions();
}

// Disabling stops the timer but keeps the held tokens and lets a running request finish. Enabling
// defers the request, so the constructor or event handler that led here returns first.
void PushTokenManager::applyPushNotificationOptions()
{
    if (!m_engine->serverPropertyEngine()->pushNotificationOptions().isPushNotificationsEnabled()) {
        m_refreshTimer->stop();
        qDebug().noquote() << "Push notifications disabled.";
        return;
    }
    m_refreshTimer->start(m_refreshIntervalMs);
    QTimer::singleShot(0, this, &PushTokenManager::requestTokens);
}

// With a margin of 600, a token with 600 s left is fresh and one with 599 s is not.
bool PushTokenManager::isFresh(const PushToken& token, qint64 marginSeconds, const QDateTime& nowUtc)
{
    if (token.isNull)
        return false;
    const qint64 secondsLeft = token.expirationTime.isValid() ? nowUtc.secsTo(token.expirationTime) : 0;
    return secondsLeft >= marginSeconds;
}

// One stale token is enough to ask, because a single reply brings both. Both are judged against
// the same moment.
void PushTokenManager::onRefreshTimeout()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (isFresh(m_apnsToken, m_refreshMarginSeconds, now) && isFresh(m_fcmToken, m_refreshMarginSeconds, now))
        return;
    requestTokens();
}

void PushTokenManager::requestTokens()
{
    if (m_tokenServiceUrl.isEmpty()) {
        if (!m_noServiceLogged) {
            m_noServiceLogged = true;
            qWarning().noquote() << "No push-token service address is set. Push notifications for mobile "
                                    "clients will not work until it is.";
        }
        return;
    }
    if (m_isRequestingTokens)
        return;
    // Stays set until the finished handler runs, which happens after a failure or timeout too.
    m_isRequestingTokens = true;
    QNetworkRequest request(m_tokenServiceUrl);
    // A service that stops answering must not hold the one request open for good.
    request.setTransferTimeout();
    QNetworkReply* reply = m_networkAccessManager->get(request);
    logSslErrorsOf(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { onTokensReplyFinished(reply); });
}

void PushTokenManager::onTokensReplyFinished(QNetworkReply* reply)
{
    // Cleared before the error check: if the early return left it set, no token would be requested
    // again.
    m_isRequestingTokens = false;
    if (reply->error() != QNetworkReply::NoError) {
        const QString url = reply->request().url().toString();
        qWarning().noquote().nospace() << "Can't access the pushtoken API at: \"" << url.left(url.indexOf(u'?'))
                                       << "\". Likely you need to open this address in the firewall."
                                       << " Push notifications for mobile clients will not work until this issue "
                                          "is resolved.";
        return;
    }
    // A body without usable tokens gives null ones here, and as a null token is not fresh, the
    // next tick asks again.
    const PushTokenServiceReply tokens = PushTokenServiceReply::fromJson(reply->readAll());
    m_apnsToken = tokens.apnsToken;
    m_fcmToken = tokens.fcmToken;
    qDebug().noquote() << "Push tokens received successfully. Push notifications will work on Android and iOS "
                          "devices.";
    qDebug().noquote() << "Push token lengths: APNs" << m_apnsToken.accessToken.size() << ", FCM"
                       << m_fcmToken.accessToken.size();
}
}

#include "moc_PushTokenManager.cpp"
