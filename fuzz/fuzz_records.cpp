// Feeds outside bytes to the readers of the session settings and broadcast recipients (sent by
// clients), the saved session properties and the unread summaries (read back from the database), and
// checks that whatever they accept writes back to bytes that read as an equal value.
#include <persistent_data_entities/TextMessageBroadcastRecipients.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/UserSessionSettings.h>
#include <persistent_data_entities/UserSessionSnapshotProperties.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace
{
void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename Record>
void checkRoundTrip(const QByteArray& bytes)
{
    const Record record = Record::fromByteArray(bytes);
    if (!record.isNull())
        check(Record::fromByteArray(record.toByteArray()) == record);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto previous = qInstallMessageHandler(quietHandler);
    (void)previous;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    checkRoundTrip<UserSessionSettings>(bytes);
    checkRoundTrip<TextMessageBroadcastRecipients>(bytes);
    checkRoundTrip<UnreadTextMessagesSummary>(bytes);

    const UserSessionSnapshotProperties properties = UserSessionSnapshotProperties::fromByteArray(bytes);
    check(UserSessionSnapshotProperties::fromByteArray(properties.toByteArray()) == properties);
    return 0;
}
