/*
 * Reads the reply leniently: once the JSON parses, a missing member or one of the wrong type falls
 * back to a default instead of failing the whole. Tokens and server error are read independently,
 * so one reply may carry both. Two helpers do the checking, one for numbers and one for a token.
 */
#include "PushTokenServiceReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace push_notification_sender_impl
{
namespace
{
// A JSON number that is a whole number fitting 64 bits, else the fallback.
qint64 wholeNumber(const QJsonValue& value, qint64 fallback)
{
    // 1700000000 passes, while 1.5, a string or 1e19 gives the fallback. Converting a double
    // outside the 64-bit range would be undefined behaviour.
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // 2^63 itself does not fit; everything below it that is whole does.
    if (!std::isfinite(number) || number != std::trunc(number) || number < -9223372036854775808.0
        || number >= 9223372036854775808.0)
        return fallback;
    return qint64(number);
}

// An absent member, a non-object and an empty object all give a null token. A missing expiration
// time reads as 0, the start of 1970, and so as expired.
PushToken tokenFrom(const QJsonValue& member)
{
    const QJsonObject object = member.toObject();
    PushToken token;
    if (object.isEmpty())
        return token;
    token.isNull = false;
    token.accessToken = object.value(QLatin1String("access_token")).toString();
    // Beyond QDateTime's range the time is invalid, which counts as expired.
    const qint64 seconds = wholeNumber(object.value(QLatin1String("expiration_time")), 0);
    // QDateTime counts in milliseconds, so seconds beyond 9223372036854775 either way would
    // overflow when multiplied by 1000.
    token.expirationTime = seconds > std::numeric_limits<qint64>::max() / 1000
            || seconds < std::numeric_limits<qint64>::min() / 1000
        ? QDateTime()
        : QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return token;
}
}

PushTokenServiceReply PushTokenServiceReply::fromJson(const QByteArray& body)
{
    PushTokenServiceReply reply;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        qCritical().noquote() << "Invalid json" << error.errorString();
        return reply;
    }
    const QJsonObject top = document.object();

    const QJsonObject tokens = top.value(QLatin1String("tokens")).toObject();
    if (!tokens.isEmpty()) {
        reply.apnsToken = tokenFrom(tokens.value(QLatin1String("apns")));
        reply.fcmToken = tokenFrom(tokens.value(QLatin1String("fcm")));
    }

    const QJsonObject serverError = top.value(QLatin1String("server_error")).toObject();
    if (!serverError.isEmpty()) {
        // Code 3 becomes Error3, 6 is logged and stays UnknownError, and 100 is UnknownError
        // without a log line. A missing or fractional code reads as 0, no error, and the details
        // are then not kept.
        const qint64 number = wholeNumber(serverError.value(QLatin1String("code")), 0);
        PushTokenServerErrorCode code = PushTokenServerErrorCode::UnknownError;
        if (number >= 0 && number <= 5)
            code = PushTokenServerErrorCode::fromInt(int(number));
        else if (number != 100)
            qCritical().noquote() << "Unhandled case:" << number;
        if (code != PushTokenServerErrorCode::NoError) {
            reply.serverErrorCode = code;
            reply.serverErrorDetails = serverError.value(QLatin1String("details")).toString();
        }
    }
    return reply;
}
}
