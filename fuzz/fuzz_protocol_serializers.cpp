// Feeds outside bytes to every reader of the protocol's entity and collection forms (what clients send
// and what the server reads back from its peers), and checks that whatever a reader accepts writes back
// to bytes that read again and write the same, that a refusal leaves the target as it was, and that the
// budgeted message list keeps exactly the messages it counts within its budget.
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>
#include <client_server_protocol/src/impl/RoomSerializer.h>
#include <client_server_protocol/src/impl/ServerHealthSerializer.h>
#include <client_server_protocol/src/impl/SvcVideoFrameSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <client_server_protocol/src/impl/UserPictureSerializer.h>
#include <client_server_protocol/src/impl/UserSerializer.h>
#include <client_server_protocol/src/impl/UserSessionInfoSerializer.h>
#include <client_server_protocol/src/impl/UserToImport.h>

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <limits>

using namespace client_server_protocol;
using namespace client_server_protocol_impl;

namespace
{
// Drops every Qt log line, since readers may warn about bad input and printing on each run would
// slow the fuzzer.
void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) {}

// Aborts instead of using assert, so a failed check still stops the run as a crash in builds that
// define NDEBUG.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Bytes are compared rather than values: a health sample may hold a NaN, which equals nothing.
template <typename T, typename Read, typename Write>
void checkStable(const QByteArray& bytes, Read read, Write write)
{
    // Starts default-constructed, and the refusal branch relies on that to know what an untouched
    // target looks like.
    T first;
    if (!read(bytes, &first)) {
        // A reader that filled some fields before refusing would write differently from a fresh T,
        // so a partial change shows up here.
        check(write(first) == write(T()));
        return;
    }
    // Not compared with the input, which may be accepted without being in the form the writer
    // produces; only the writer's own output has to be stable.
    const QByteArray written = write(first);
    T second;
    check(read(written, &second));
    check(write(second) == written);
}

// Uses the caller's local named bytes. The Type pointer selects the fromByteArray overload, so one
// serializer can serve both an entity and its list.
#define KORVEL_FUZZ_SERIALIZER(Type, Serializer)                                                \
    checkStable<Type>(                                                                          \
        bytes, [](const QByteArray& b, Type* t) { return Serializer::fromByteArray(b, t); },   \
        [](const Type& t) { return Serializer::toByteArray(t); })

// Gives the budgeted writer the one-argument shape checkStable needs; the largest int as budget
// means no message is cut for size.
QByteArray textMessagesOf(const TextMessageSet& set)
{
    return TextMessageSerializer::toByteArray(set.list(), std::numeric_limits<int>::max(), nullptr);
}

// The budget is the input length rounded down to a multiple of 7: 100 bytes give 98, and fewer
// than 7 give 0, where nothing may be written.
void checkBudget(const QByteArray& bytes)
{
    TextMessageSet messages;
    if (!TextMessageSerializer::fromByteArray(bytes, &messages))
        return;
    // Any budget will do; the input's own length cuts inside the list as often as not.
    const int budget = int(bytes.size()) - int(bytes.size() % 7);
    // Starts at an impossible value, so a writer that leaves the count unset fails the range check
    // below.
    int count = -1;
    const QByteArray cut = TextMessageSerializer::toByteArray(messages.list(), budget, &count);
    check(count >= 0 && count <= messages.size());
    check(cut.size() <= qMax(budget, 0));
    // The cut has to equal a full write of the first count messages, which rules out a message
    // split at the budget or a miscounted one.
    check(cut == TextMessageSerializer::toByteArray(messages.list().mid(0, count), std::numeric_limits<int>::max(), nullptr));
    // The kept prefix must also be the longest that fits: adding the next message has to exceed
    // the budget. With everything kept, there is no next message to try.
    if (count < messages.size())
        check(TextMessageSerializer::toByteArray(messages.list().mid(0, count + 1), std::numeric_limits<int>::max(), nullptr)
                  .size()
              > budget);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static local installs the handler once, on the first input, rather than on every run.
    static const auto previous = qInstallMessageHandler(quietHandler);
    (void)previous;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // All readers get the same whole input, with no selector byte, so one corpus entry exercises
    // each of them.
    KORVEL_FUZZ_SERIALIZER(TextMessage, TextMessageSerializer);
    checkStable<TextMessageSet>(
        bytes, [](const QByteArray& b, TextMessageSet* t) { return TextMessageSerializer::fromByteArray(b, t); },
        textMessagesOf);
    checkBudget(bytes);
    KORVEL_FUZZ_SERIALIZER(Attachment, AttachmentSerializer);
    checkStable<AttachmentSet>(
        bytes, [](const QByteArray& b, AttachmentSet* t) { return AttachmentSerializer::fromByteArray(b, t); },
        [](const AttachmentSet& t) { return AttachmentSerializer::toByteArray(t.list()); });
    KORVEL_FUZZ_SERIALIZER(KorvelServerHealth, ServerHealthSerializer);
    checkStable<UserToImport>(bytes, &UserToImport::fromByteArray, [](const UserToImport& t) { return t.toByteArray(); });
    checkStable<QList<UserToImport>>(bytes, &usersFromArgs, &usersToArgs);

    KORVEL_FUZZ_SERIALIZER(UserSessionInfo, UserSessionInfoSerializer);
    KORVEL_FUZZ_SERIALIZER(UserSessionInfoList, UserSessionInfoSerializer);
    KORVEL_FUZZ_SERIALIZER(User, UserSerializer);
    KORVEL_FUZZ_SERIALIZER(QList<User>, UserSerializer);
    KORVEL_FUZZ_SERIALIZER(Room, RoomSerializer);
    KORVEL_FUZZ_SERIALIZER(RoomSet, RoomSerializer);
    KORVEL_FUZZ_SERIALIZER(UserPicture, UserPictureSerializer);
    KORVEL_FUZZ_SERIALIZER(SvcVideoFrame, SvcVideoFrameSerializer);

    using IdToBytes = QMap<qint64, QByteArray>;
    using IdToLastModified = QMap<qint64, qint64>;
    // The alias is needed because the comma inside QMap<qint64, QByteArray> would split the macro
    // argument in two.
    KORVEL_FUZZ_SERIALIZER(IdToBytes, NetworkMessageUtil);
    KORVEL_FUZZ_SERIALIZER(IdToLastModified, NetworkMessageUtil);
    KORVEL_FUZZ_SERIALIZER(EntityPage, NetworkMessageUtil);
    KORVEL_FUZZ_SERIALIZER(EntityPageList, NetworkMessageUtil);
    KORVEL_FUZZ_SERIALIZER(UserToRoomRelation, NetworkMessageUtil);
    KORVEL_FUZZ_SERIALIZER(QList<UserToRoomRelation>, NetworkMessageUtil);
    KORVEL_FUZZ_SERIALIZER(UsersToRoomsChart, NetworkMessageUtil);

    QMap<qint64, PresenceStatus> statuses;
    // Unlike the readers above, this one must accept any bytes, so a false result is itself a
    // failure.
    check(NetworkMessageUtil::presenceStatusesFromByteArray(bytes, &statuses));
    const QByteArray written = NetworkMessageUtil::presenceStatusesToByteArray(statuses);
    // Each entry is written as exactly 9 bytes and the output may not outgrow the input: 20 input
    // bytes can yield at most 2 entries, 18 bytes. Repeated ids collapse in the map and make it
    // shorter.
    check(written.size() == 9 * statuses.size() && written.size() <= bytes.size());
    QMap<qint64, PresenceStatus> again;
    check(NetworkMessageUtil::presenceStatusesFromByteArray(written, &again) && again == statuses);
    return 0;
}
