#include "UserSessionExpirer.h"

#include <korvel_server_core/KorvelServerConfig.h>
#include <korvel_server_core/sessions/UserSession.h>

#include <qtaux_core/prime/GreenTimer.h>

#include <QDateTime>
#include <QtDebug>

UserSessionExpirer::UserSessionExpirer(UserSession* session)
    : m_session(session), m_lastAccessedByClientUtcMillis(QDateTime::currentMSecsSinceEpoch())
{
    const qint64 lifetime = timeoutMillis(session->clientType(), *session->services().config);
    if (lifetime == -1)
        return;
    m_timer = std::make_unique<GreenTimer>();
    m_timer->setSingleShot(true);
    m_timer->setInterval(lifetime);
    // The timer goes with this expirer, and the connection with the timer.
    QObject::connect(m_timer.get(), &GreenTimer::timeout, session, [this] { onExpireTimeout(); });
    m_timer->start();
}

UserSessionExpirer::~UserSessionExpirer() = default;

void UserSessionExpirer::touch()
{
    m_lastAccessedByClientUtcMillis = QDateTime::currentMSecsSinceEpoch();
    if (m_timer)
        m_timer->start();
}

qint64 UserSessionExpirer::timeoutMillis(ClientType clientType, const KorvelServerConfig& config)
{
    switch (clientType.value()) {
    case ClientType::Web:
        return qint64(config.webApiSessionTimeoutInSec()) * 1000;
    case ClientType::Android:
    case ClientType::iOS:
        return qint64(config.mobileSessionTimeoutInSec()) * 1000;
    default:
        return -1;
    }
}

void UserSessionExpirer::onExpireTimeout()
{
    qDebug().noquote() << "The" << m_session->clientType().name()
                       << "client UserSession will be deleted because it has expired by timeout.";
    m_session->deleteLater();
}
