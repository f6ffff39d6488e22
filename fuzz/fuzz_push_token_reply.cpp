// Bodies of the push-token service into PushTokenServiceReply::fromJson: any bytes give a reply,
// a null token holds no text, and an error code comes with details only when it is not 0.
#include <push_notification_sender/impl/PushTokenServiceReply.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

using namespace push_notification_sender_impl;

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // "Invalid json" and "Unhandled case:" lines on every run would only slow the fuzzer.
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PushTokenServiceReply reply =
        PushTokenServiceReply::fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    require(!reply.apnsToken.isNull || reply.apnsToken.accessToken.isEmpty());
    require(!reply.fcmToken.isNull || reply.fcmToken.accessToken.isEmpty());
    require(reply.serverErrorCode != PushTokenServerErrorCode::NoError || reply.serverErrorDetails.isEmpty());
    const int code = reply.serverErrorCode.intValue();
    require((code >= 0 && code <= 5) || code == 100);
    return 0;
}
