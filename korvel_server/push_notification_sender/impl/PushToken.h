#pragma once

// One access token of a push service as the push-token service hands it out. A plain copyable
// value; a default one is null (no token held).

#include <QDateTime>
#include <QString>

namespace push_notification_sender_impl
{
struct PushToken
{
    bool isNull = true;
    // The bearer token text, used as is. A secret: logged only as its length.
    QString accessToken;
    // UTC.
    QDateTime expirationTime;
};
}
