#include "NotificationData.h"

#include <qtaux_network/AesCrypt.h>
#include <qtaux_network/SslErrorUtil.h>

#include <QJsonDocument>
#include <QNetworkReply>
#include <QUuid>

namespace push_notification_sender_impl
{
QString encryptNotificationData(const QJsonObject& object, const QByteArray& key)
{
    AesCrypt crypt;
    const QByteArray sealed = crypt.encrypt(QJsonDocument(object).toJson(QJsonDocument::Compact), key);
    return QString::fromLatin1(sealed.toBase64());
}

QString idText(qint64 id)
{
    return QString::number(id);
}

QString serverIdText(const QByteArray& serverId)
{
    return QString::fromLatin1(serverId.toHex());
}

QString callIdText(const QByteArray& callId)
{
    const QUuid uuid = callId.size() == 16 ? QUuid::fromRfc4122(callId) : QUuid();
    return uuid.toString(QUuid::WithoutBraces);
}

QByteArray indentedJson(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

void logSslErrorsOf(QNetworkReply* reply)
{
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [](const QList<QSslError>& errors) {
        qCritical().noquote() << SslErrorUtil::toString(errors);
    });
}
}
