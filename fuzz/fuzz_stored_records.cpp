// Outside or stored bytes into the discussion chart, the web API token set, the option records and
// the server property: the first byte picks the property type, the rest is its data. Aborts when
// what a reader accepted does not survive being written and read again unchanged.
#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/ServerProperty.h>

#include <QtGlobal>

#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

template <typename Record>
void roundTrip(const QByteArray& bytes)
{
    const Record record = Record::fromByteArray(bytes);
    if (record.isNull())
        return;
    const QByteArray written = record.toByteArray();
    require(Record::fromByteArray(written).toByteArray() == written);
    (void)record.toString();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    const DiscussionChart chart = DiscussionChart::fromByteArray(bytes);
    require(DiscussionChart::fromByteArray(chart.toByteArray()) == chart);

    const WebApiAccessTokens tokens = WebApiAccessTokens::fromByteArray(bytes);
    require(WebApiAccessTokens::fromByteArray(tokens.toByteArray()) == tokens);
    for (const WebApiAccessToken& token : tokens.userIdToTokenMap())
        require(tokens.userIdByToken(token.token()) >= 0);

    roundTrip<DirectoryServerOptions>(bytes);
    roundTrip<PushNotificationOptions>(bytes);
    roundTrip<ServerSslOptions>(bytes);
    roundTrip<SmtpServerOptions>(bytes);
    roundTrip<UserSelfRegistrationOptions>(bytes);
    roundTrip<SelfSignedSslCertificateOptions>(bytes);

    if (size > 0) {
        const ServerPropertyType type = ServerPropertyType::fromInt(data[0] % 13);
        const ServerProperty property = ServerProperty::fromTypeAndData(type, bytes.mid(1));
        require(ServerProperty::fromTypeAndData(property.type(), property.data()) == property);
        (void)property.toString();
        (void)property.toBasicGlobalPermissions();
        (void)property.toBasicPublicRoomPermissions();
    }
    return 0;
}
