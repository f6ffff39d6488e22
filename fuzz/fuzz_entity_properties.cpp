// Stored or received property bytes into every reader of the data model's property records
// (profiles, room and membership properties, attachment properties, permission sets, the directory
// field mapping, read timestamps). A reader must never fail hard, and what it read must write back
// to bytes that read as the same value.
#include <persistent_data_entities/AttachmentProperties.h>
#include <persistent_data_entities/DirectoryFieldMapping.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/RoomProperties.h>
#include <persistent_data_entities/UserProperties.h>
#include <persistent_data_entities/UserToRoomRelationProperties.h>

#include <QtGlobal>

#include <cstdlib>

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename T>
void roundTrips(const QByteArray& bytes)
{
    const T read = T::fromByteArray(bytes);
    require(T::fromByteArray(read.toByteArray()) == read);
    (void)read.toString();
}

void silence(QtMsgType, const QMessageLogContext&, const QString&) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(silence), true);
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    roundTrips<UserProperties>(bytes);
    roundTrips<RoomProperties>(bytes);
    roundTrips<UserToRoomRelationProperties>(bytes);
    roundTrips<AttachmentProperties>(bytes);
    roundTrips<GlobalPermissions>(bytes);
    roundTrips<RoomPermissions>(bytes);
    roundTrips<DirectoryFieldMapping>(bytes);
    (void)GlobalPermissions::basicFromByteArray(bytes);
    (void)RoomPermissions::basicFromByteArray(bytes);

    LocalDataItem item(1, LocalDataItemDataType::TextMessagesReadTimestamps, bytes);
    const QMap<qint64, qint64> readTimestamps = item.dataAsTextMessagesReadTimestamps();
    LocalDataItem rewritten = item;
    rewritten.setDataAsTextMessagesReadTimestamps(readTimestamps);
    require(rewritten.dataAsTextMessagesReadTimestamps() == readTimestamps);
    (void)item.toString();
    return 0;
}
