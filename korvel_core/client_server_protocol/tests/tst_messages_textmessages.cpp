// Text message and synchronisation messages: what they do beyond the catalogue-wide promises
// (exact bytes, optional arguments, fallbacks and their refusal mark, log lines, the byte budget).
#include <test_support/TestMain.h>

#include "MessageSamples.h"

#include <test_support/LogCapture.h>

#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using namespace client_server_protocol;
using namespace message_samples;

namespace
{
using Parser = std::function<std::unique_ptr<NetworkMessage>(const ArgList&)>;

// Turns the static fromArgs of T into a plain function object, so one table column can hold
// parsers for unrelated classes. The parsed value is moved or copied into a heap object and handed
// back through the base pointer, which is why T must derive from NetworkMessage.
template <typename T>
Parser textParserOf()
{
    return [](const ArgList& args) { return std::unique_ptr<NetworkMessage>(new T(T::fromArgs(args))); };
}

// The bytes of a default error. It fills the error slot in rows where a response is refused for
// another reason, the absent id.
const QByteArray kError = ResponseError().toByteArray();

// Just the id and the text vary; the other fields and both times are fixed. Two samples with equal
// ids and texts therefore serialise alike, and the size helpers below can steer the byte count
// through the text alone.
TextMessage sampleTextMessage(qint64 id, const QString& text)
{
    return TextMessage(id, 42, 5, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text, TextMessageProperties(),
                       1765950000000, 1765950000000);
}

// The second argument ties the attachment to its text message. The frame test relies on that link
// to see attachments disappear together with the messages they belong to.
Attachment messageAttachment(qint64 id, qint64 textMessageId)
{
    return Attachment(id, textMessageId, 5, AttachmentState::ReadyForDownloadFromServerToClient, "a.txt", 10,
                      QByteArray(20, 'h'), AttachmentProperties(), 1765950000000, 1765950000000);
}

// The mark is a separate base class, so it is reached by a cross-cast from NetworkMessage. A class
// that does not carry the mark gives a null pointer and counts as unmarked, so false means either
// "no fallback happened" or "this class cannot be marked".
bool isMarked(const NetworkMessage& message)
{
    const auto* mark = dynamic_cast<const OutOfTableEnumerationMark*>(&message);
    return mark && mark->hasOutOfTableEnumeration();
}

// Serialises with the largest int as the budget, so the result is the full size of the list and
// not a size already cut to the response budget.
QByteArray listBytes(const QList<TextMessage>& messages)
{
    return TextMessageSerializer::toByteArray(messages, std::numeric_limits<int>::max(), nullptr);
}

// Messages whose list form is exactly `size` bytes: the last text is grown until it fits.
QList<TextMessage> messagesOfListSize(int size)
{
    const QString chunk(100000, 'x');
    QList<TextMessage> messages;
    // Stops adding full chunks once 200000 bytes or less remain, which leaves room for the last
    // message with its own fixed fields. For a small size the loop does not run at all and the
    // last message carries everything.
    for (qint64 id = 1; listBytes(messages).size() + 200000 < size; ++id)
        messages.append(sampleTextMessage(id, chunk));
    // Continues the ids 1, 2, 3 and so on given out by the loop, so the message that gets resized
    // also has the highest id. The budget test depends on this: the message left out must be the
    // last one in id order.
    const qint64 lastId = messages.size() + 1;
    QString text;
    // Appended with an empty text first, so that the next measurement already includes the fixed
    // fields of this message and the text has to cover only the rest.
    messages.append(sampleTextMessage(lastId, text));
    for (int round = 0; round < 8; ++round) {
        // Can be negative after an overshoot, in which case the resize below shortens the text.
        // One 'y' is added for each missing byte; later rounds correct any difference that
        // remains. Eight rounds are the limit, and the result is not checked here, so the caller
        // compares the size itself.
        const qsizetype missing = size - listBytes(messages).size();
        if (missing == 0)
            break;
        text.resize(text.size() + missing, 'y');
        messages.last() = sampleTextMessage(lastId, text);
    }
    return messages;
}
}

// Qt Test runs the private slots in the order of declaration and calls a slot named with the
// suffix _data first to fill the table of its partner. The class has no fields, so the tests share
// no state and can be run singly.
class tst_MessagesTextMessages : public QObject
{
    Q_OBJECT

private slots:
    // A list in, what the class makes of it: null or not, what it writes back, the lines it logs
    // (each expected text starts its line), and whether it marks an out-of-table number.
    void parsing_data()
    {
        // The values of a row must follow in exactly this order and with these types, as Qt Test
        // matches them to the columns by position. The names must equal the variable names in the
        // QFETCH calls of parsing().
        QTest::addColumn<Parser>("parse");
        QTest::addColumn<ArgList>("args");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<ArgList>("written");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("outOfTable");
        const QStringList none;
        // A prefix, not the whole line, since parsing() compares with startsWith. What the class
        // prints after the colon may change without touching the table.
        const QStringList wrongArgs{"Wrong args:"};
        // Stands in the written column of rows that expect a null message. parsing() does not
        // compare it there.
        const ArgList nothing;

        // Posting and editing: fallbacks keep the message, and mark it.
        QTest::newRow("create: type 7")
            << textParserOf<CreateTextMessageRequest>()
            << argsOf(qint32(1), qint64(5), qint64(0), qint16(7), qint8(1), QString("t"), QByteArray())
            << false << argsOf(qint32(1), qint64(5), qint64(0), qint16(0), qint8(1), QString("t"), QByteArray())
            << QStringList{"Unexpected value: 7"} << true;
        // 0 is a valid message type but not a valid markup, so the fallback differs by field: an
        // unknown type becomes 0, an unknown markup becomes 1. The type 256 beside it is in the
        // table and survives.
        QTest::newRow("create: markup 0")
            << textParserOf<CreateTextMessageRequest>()
            << argsOf(qint32(1), qint64(5), qint64(0), qint16(256), qint8(0), QString("t"), QByteArray())
            << false << argsOf(qint32(1), qint64(5), qint64(0), qint16(256), qint8(1), QString("t"), QByteArray())
            << QStringList{"Unexpected value: 0"} << true;
        // The logged number is -1 and not 255, so the byte is handled as signed all the way to the
        // log line.
        QTest::newRow("create: markup -1")
            << textParserOf<CreateTextMessageRequest>()
            << argsOf(qint32(1), qint64(5), qint64(0), qint16(0), qint8(-1), QString("t"), QByteArray()) << false
            << argsOf(qint32(1), qint64(5), qint64(0), qint16(0), qint8(1), QString("t"), QByteArray())
            << QStringList{"Unexpected value: -1"} << true;
        // The counterpart to the fallback rows: with known numbers the parent id, both
        // enumerations and the properties come back unchanged, without a log line or a mark.
        QTest::newRow("create: in the table")
            << textParserOf<CreateTextMessageRequest>()
            << argsOf(qint32(1), qint64(5), qint64(9), qint16(512), qint8(5), QString("t"), QByteArray("p")) << false
            << argsOf(qint32(1), qint64(5), qint64(9), qint16(512), qint8(5), QString("t"), QByteArray("p")) << none
            << false;
        // The type 7 is out of the table here too, yet the sole expected line is the one about the
        // arguments and there is no mark. A list of the wrong shape must be refused without
        // reporting the enumerations in it.
        QTest::newRow("create: six elements")
            << textParserOf<CreateTextMessageRequest>()
            << argsOf(qint32(1), qint64(5), qint64(0), qint16(7), qint8(1), QString("t")) << true << nothing
            << wrongArgs << false;
        // Seven elements, so the length is right and the type of the last one alone causes the
        // refusal. The invalid type 7 shows that the shape of the whole list counts before any
        // enumeration is reported.
        QTest::newRow("create: properties as String, no enumeration line")
            << textParserOf<CreateTextMessageRequest>()
            << argsOf(qint32(1), qint64(5), qint64(0), qint16(7), qint8(1), QString("t"), QString("p")) << true
            << nothing << wrongArgs << false;
        QTest::newRow("update: type 1")
            << textParserOf<UpdateTextMessageRequest>()
            << argsOf(qint32(1), qint64(9), qint16(1), qint8(2), QString("t"), QByteArray()) << false
            << argsOf(qint32(1), qint64(9), qint16(0), qint8(2), QString("t"), QByteArray())
            << QStringList{"Unexpected value: 1"} << true;
        // The id is a required element even when the response carries an error. A sender without
        // an id writes -1 in its place, as errorForms() shows.
        QTest::newRow("create response: no id")
            << textParserOf<CreateTextMessageResponse>() << argsOf(qint32(1), kError) << true << nothing << wrongArgs
            << false;
        QTest::newRow("update response: no id")
            << textParserOf<UpdateTextMessageResponse>() << argsOf(qint32(1), kError) << true << nothing << wrongArgs
            << false;

        // Read timestamps.
        QTest::newRow("read: two elements written as three")
            << textParserOf<SetTextMessagesReadTimestampsRequest>() << argsOf(qint32(1), QList<qint64>{4, 5}) << false
            << argsOf(qint32(1), QList<qint64>{4, 5}, QList<qint64>()) << none << false;
        // Times are paired with ids by position, so both lists must be written back in the order
        // they came.
        QTest::newRow("read: three ids, three times")
            << textParserOf<SetTextMessagesReadTimestampsRequest>()
            << argsOf(qint32(1), QList<qint64>{4, 5, 6}, QList<qint64>{7, 8, 9}) << false
            << argsOf(qint32(1), QList<qint64>{4, 5, 6}, QList<qint64>{7, 8, 9}) << none << false;
        // The number of times must equal the number of ids, unless there are no times at all, as
        // in the two-element row. Three ids with two times would leave one id without a partner.
        // This refusal has its own log text instead of the general one.
        QTest::newRow("read: three ids, two times")
            << textParserOf<SetTextMessagesReadTimestampsRequest>()
            << argsOf(qint32(1), QList<qint64>{4, 5, 6}, QList<qint64>{7, 8}) << true << nothing
            << QStringList{"Wrong readTimestamps size"} << false;
        // The exception for an empty list works in one direction: ids without times are accepted,
        // a time without ids is not.
        QTest::newRow("read: no ids, one time")
            << textParserOf<SetTextMessagesReadTimestampsRequest>() << argsOf(qint32(1), QList<qint64>(), QList<qint64>{7})
            << true << nothing << QStringList{"Wrong readTimestamps size"} << false;

        // Id sets and packed ids.
        QTest::newRow("nudge: 5, 3, 5")
            << textParserOf<SendNudgeRequest>() << argsOf(qint32(1), qint64(2), QList<qint64>{5, 3, 5}) << false
            << argsOf(qint32(1), qint64(2), QList<qint64>{3, 5}) << none << false;
        // Assignees behave as a set: 7, 3, 7 is written back as 3, 7, sorted and without the
        // repeat.
        QTest::newRow("assignees: 7, 3, 7")
            << textParserOf<SetIssueAssigneesRequest>() << argsOf(qint32(1), qint64(2), QList<qint64>{7, 3, 7}) << false
            << argsOf(qint32(1), qint64(2), QList<qint64>{3, 7}) << none << false;
        // An id takes eight bytes, so 20 bytes hold two ids and four bytes over. The remainder is
        // dropped without a log line and the message stays valid, with 16 bytes written back.
        QTest::newRow("packed: 20 bytes")
            << textParserOf<TextMessagesRequest>()
            << argsOf(qint32(1), hex("0100000000000000020000000000000003000000")) << false
            << argsOf(qint32(1), hex("01000000000000000200000000000000")) << none << false;
        // 24 bytes are three whole ids. Packed ids become a set as the plain lists do, so the
        // repeated 7 goes and 3 moves to the front.
        QTest::newRow("packed: 7, 3, 7")
            << textParserOf<AttachmentsRequest>()
            << argsOf(qint32(1), hex("070000000000000003000000000000000700000000000000")) << false
            << argsOf(qint32(1), hex("03000000000000000700000000000000")) << none << false;

        // History clearing.
        QTest::newRow("clear: explicit range")
            << textParserOf<ClearChatHistoryRequest>()
            << argsOf(qint32(1), qint64(5), qint64(-1), qint64(1000), qint64(2000)) << false
            << argsOf(qint32(1), qint64(5), qint64(-1), qint64(1000), qint64(2000)) << none << false;
        // An age of 86400000 milliseconds, one day, takes precedence over the bounds 1000 and
        // 2000, which are discarded on reading and written back as 0 and 0. In the row above, -1
        // stands for "no age" and the bounds are kept.
        QTest::newRow("clear: age drops the bounds")
            << textParserOf<ClearChatHistoryRequest>()
            << argsOf(qint32(1), qint64(5), qint64(86400000), qint64(1000), qint64(2000)) << false
            << argsOf(qint32(1), qint64(5), qint64(86400000), qint64(0), qint64(0)) << none << false;
        // The upper bound is missing. The request is refused rather than read as a range with an
        // open end, which matters for an operation that deletes.
        QTest::newRow("clear: four elements")
            << textParserOf<ClearChatHistoryRequest>() << argsOf(qint32(1), qint64(5), qint64(-1), qint64(1000)) << true
            << nothing << wrongArgs << false;

        // Broadcast recipients never fail the request.
        QTest::newRow("broadcast: bad recipients")
            << textParserOf<BroadcastTextMessageRequest>()
            << argsOf(qint32(1), argsOf(qint32(3)).toByteArray(), qint16(0), qint8(1), QString("t"), QByteArray())
            << false << argsOf(qint32(1), QByteArray(), qint16(0), qint8(1), QString("t"), QByteArray())
            << QStringList{"\"Cannot read QList<qint64> by index 0\""} << false;
        // Empty bytes are an ordinary way to name no recipients and must not log a failed read,
        // unlike the unreadable list in the row above. Both end in the same written form.
        QTest::newRow("broadcast: empty recipients")
            << textParserOf<BroadcastTextMessageRequest>()
            << argsOf(qint32(1), QByteArray(), qint16(512), qint8(3), QString("t"), QByteArray()) << false
            << argsOf(qint32(1), QByteArray(), qint16(512), qint8(3), QString("t"), QByteArray()) << none << false;
        // The leniency towards recipients does not hide the enumeration check: type 9 still falls
        // back to 0, is logged and marks the message.
        QTest::newRow("broadcast: type 9")
            << textParserOf<BroadcastTextMessageRequest>()
            << argsOf(qint32(1), QByteArray(), qint16(9), qint8(3), QString("t"), QByteArray()) << false
            << argsOf(qint32(1), QByteArray(), qint16(0), qint8(3), QString("t"), QByteArray())
            << QStringList{"Unexpected value: 9"} << true;

        // Attribute fallbacks.
        QTest::newRow("issue type 0") << textParserOf<SetIssueTypeRequest>() << argsOf(qint32(1), qint64(9), qint8(0))
                                      << false << argsOf(qint32(1), qint64(9), qint8(1))
                                      << QStringList{"Unexpected value: 0"} << true;
        // Together with the neighbouring rows this pins both ends of the range: 0 and 8 fall back
        // to 1, while 7 is kept.
        QTest::newRow("issue type 8") << textParserOf<SetIssueTypeRequest>() << argsOf(qint32(1), qint64(9), qint8(8))
                                      << false << argsOf(qint32(1), qint64(9), qint8(1))
                                      << QStringList{"Unexpected value: 8"} << true;
        QTest::newRow("issue type 7") << textParserOf<SetIssueTypeRequest>() << argsOf(qint32(1), qint64(9), qint8(7))
                                      << false << argsOf(qint32(1), qint64(9), qint8(7)) << none << false;
        // Status 6 is out of the table although 6 would pass as an issue type; the two
        // enumerations have separate limits.
        QTest::newRow("issue status 6") << textParserOf<SetIssueStatusRequest>() << argsOf(qint32(1), qint64(9), qint8(6))
                                        << false << argsOf(qint32(1), qint64(9), qint8(1))
                                        << QStringList{"Unexpected value: 6"} << true;
        // The fallback is 3 here, not 1 as for issue type and status, so a shared default for all
        // attributes would break this row.
        QTest::newRow("priority -1") << textParserOf<SetTextMessagePriorityRequest>()
                                     << argsOf(qint32(1), qint64(9), qint8(-1)) << false
                                     << argsOf(qint32(1), qint64(9), qint8(3)) << QStringList{"Unexpected value: -1"}
                                     << true;
        QTest::newRow("message type 1") << textParserOf<SetTextMessageTypeRequest>()
                                        << argsOf(qint32(1), qint64(9), qint16(1)) << false
                                        << argsOf(qint32(1), qint64(9), qint16(0)) << QStringList{"Unexpected value: 1"}
                                        << true;
        // The value 0 is a valid message type, but it arrives as an 8-bit number where 16 bits are
        // expected. The width is part of the format, so this is a refusal and not a fallback.
        QTest::newRow("message type as Int8") << textParserOf<SetTextMessageTypeRequest>()
                                              << argsOf(qint32(1), qint64(9), qint8(0)) << true << nothing << wrongArgs
                                              << false;
        // The expected line begins with a quotation mark because the quotes are part of the logged
        // text. It is also the sole line: this class does not add the general one about wrong
        // arguments.
        QTest::newRow("reaction as ByteArray")
            << textParserOf<SetTextMessageUserReactionRequest>() << argsOf(qint32(1), qint64(9), QByteArray("x")) << true
            << nothing << QStringList{"\"Cannot read QString by index 2\""} << false;
        // An empty string is a valid reaction and passes unchanged. Treating it as a missing
        // argument would make the request null.
        QTest::newRow("reaction empty") << textParserOf<SetTextMessageUserReactionRequest>()
                                        << argsOf(qint32(1), qint64(9), QString()) << false
                                        << argsOf(qint32(1), qint64(9), QString()) << none << false;

        // Meeting times.
        QTest::newRow("meeting: 16 bytes")
            << textParserOf<SetMeetingDateTimeDurationRequest>()
            << argsOf(qint32(1), qint64(9), hex("e80300000000000060ea000000000000")) << false
            << argsOf(qint32(1), qint64(9), hex("e80300000000000060ea000000000000")) << none << false;
        // Empty bytes are refused with the general line alone, while the wrong lengths below first
        // log the length. Both end in a null message.
        QTest::newRow("meeting: empty") << textParserOf<SetMeetingDateTimeDurationRequest>()
                                        << argsOf(qint32(1), qint64(9), QByteArray()) << true << nothing << wrongArgs
                                        << false;
        // The form must be exactly 16 bytes. One byte less gives two lines, and their order is
        // checked: first the length, then the arguments.
        QTest::newRow("meeting: 15 bytes")
            << textParserOf<SetMeetingDateTimeDurationRequest>() << argsOf(qint32(1), qint64(9), QByteArray(15, 'm'))
            << true << nothing << QStringList{"Wrong serializedForm.length() 15", "Wrong args:"} << false;
        // Surplus bytes are refused here, whereas packed id lists silently drop them.
        QTest::newRow("meeting: 17 bytes")
            << textParserOf<SetMeetingDateTimeDurationRequest>() << argsOf(qint32(1), qint64(9), QByteArray(17, 'm'))
            << true << nothing << QStringList{"Wrong serializedForm.length() 17", "Wrong args:"} << false;

        // Page sizes only at their exact length.
        QTest::newRow("summary: (id, 25)") << textParserOf<TextMessageSummaryChecksumsRequest>()
                                           << argsOf(qint32(1), qint32(25)) << false << argsOf(qint32(1), qint32(25))
                                           << none << false;
        // Without the second element the page size is 10.
        QTest::newRow("summary: (id)") << textParserOf<TextMessageSummaryChecksumsRequest>() << argsOf(qint32(1)) << false
                                       << argsOf(qint32(1), qint32(10)) << none << false;
        // A list longer than expected also gets the default of 10, although a readable 25 stands
        // at index 1. The size counts at exactly two elements and is ignored otherwise, without a
        // log line.
        QTest::newRow("summary: (id, 25, 1)") << textParserOf<AttachmentSummaryChecksumsRequest>()
                                              << argsOf(qint32(1), qint32(25), qint32(1)) << false
                                              << argsOf(qint32(1), qint32(10)) << none << false;
        QTest::newRow("pages: (id, room, 25)") << textParserOf<TextMessagePagesRequest>()
                                               << argsOf(qint32(1), qint64(5), qint32(25)) << false
                                               << argsOf(qint32(1), qint64(5), qint32(25)) << none << false;
        // The same rule with the room id in front: the size is read at exactly three elements, so
        // with four the 25 is ignored and 10 is written.
        QTest::newRow("pages: (id, room, 25, 1)")
            << textParserOf<AttachmentPagesRequest>() << argsOf(qint32(1), qint64(5), qint32(25), qint32(1)) << false
            << argsOf(qint32(1), qint64(5), qint32(10)) << none << false;
        // At the exact length the size must have the right type. A string there refuses the
        // message instead of falling back to 10.
        QTest::newRow("pages: size as String") << textParserOf<TextMessagePagesRequest>()
                                               << argsOf(qint32(1), qint64(5), QString("25")) << true << nothing
                                               << wrongArgs << false;
        // The lower bound may exceed the upper one. The bounds are neither swapped nor refused, so
        // code that uses the range has to cope with this order.
        QTest::newRow("id range 50..20 kept") << textParserOf<TextMessageIdToLastModifiedRequest>()
                                              << argsOf(qint32(1), qint64(5), qint64(50), qint64(20)) << false
                                              << argsOf(qint32(1), qint64(5), qint64(50), qint64(20)) << none << false;

        // Sync answers.
        for (int size : {12, 20, 24}) {
            // An entry takes 16 bytes, so the length must be a multiple of 16. 24 is the telling
            // case: it divides by 8 and would pass a check that looked at single numbers instead
            // of pairs.
            QTest::addRow("id to last modified: %d bytes", size)
                << textParserOf<TextMessageIdToLastModifiedResponse>()
                << argsOf(qint32(1), qint64(5), qint64(0), qint64(0), QByteArray(size, 'm')) << true << nothing
                << QStringList{QString("Invalid byteArray.length(): %1").arg(size), "Wrong args:"} << false;
        }
        // All five elements are required, even though the content of the one at index 3 does not
        // matter, as the next row shows.
        QTest::newRow("latest: four elements")
            << textParserOf<LatestTextMessagesInRoomResponse>() << argsOf(qint32(1), qint64(5), QByteArray(), QByteArray())
            << true << nothing << wrongArgs << false;
        // The element at index 3 is accepted whatever its type, here a String, and is written back
        // as an empty ByteArray. It has to be present to keep the attachments or messages after it
        // at index 4.
        QTest::newRow("latest: anything at index 3")
            << textParserOf<LatestTextMessagesInRoomResponse>()
            << argsOf(qint32(1), qint64(5), QByteArray(), QString("ignored"), QByteArray()) << false
            << argsOf(qint32(1), qint64(5), QByteArray(), QByteArray(), QByteArray()) << none << false;
        // The sixth element, the direction, is missing. There is no default for it.
        QTest::newRow("in room: five elements")
            << textParserOf<TextMessagesInRoomRequest>()
            << argsOf(qint32(1), qint64(5), qint64(0), qint64(9), qint32(20)) << true << nothing << wrongArgs << false;
        // Builds a complete answer without messages or attachments, so the counts in the last
        // element alone decide the outcome of the rows below.
        const auto inRoom = [](const QByteArray& counts) {
            return argsOf(qint32(1), qint64(5), qint64(0), QByteArray(), QByteArray(), counts);
        };
        QTest::newRow("counts: empty map") << textParserOf<TextMessagesInRoomResponse>()
                                           << inRoom(argsOf(qint32(0)).toByteArray()) << false
                                           << inRoom(argsOf(qint32(0)).toByteArray()) << none << false;
        // The counts are a serialised list of their own: the number of pairs, then id and count in
        // turn. Two pairs for id 10, with 3 and then 4, collapse into one pair with 4. The count
        // is kept although the answer holds no message 10.
        QTest::newRow("counts: repeated id keeps the later")
            << textParserOf<TextMessagesInRoomResponse>()
            << inRoom(argsOf(qint32(2), qint64(10), qint32(3), qint64(10), qint32(4)).toByteArray()) << false
            << inRoom(argsOf(qint32(1), qint64(10), qint32(4)).toByteArray()) << none << false;
        // An empty map is written as the number 0, not as no bytes at all, so empty bytes are
        // malformed.
        QTest::newRow("counts: empty bytes") << textParserOf<TextMessagesInRoomResponse>() << inRoom(QByteArray()) << true
                                             << nothing << wrongArgs << false;
        // The number of pairs must be checked before it is used as a loop limit; otherwise -1
        // would look like an empty map.
        QTest::newRow("counts: negative") << textParserOf<TextMessagesInRoomResponse>()
                                          << inRoom(argsOf(qint32(-1)).toByteArray()) << true << nothing << wrongArgs
                                          << false;
        // The head announces two pairs but one follows. The whole answer is refused instead of
        // keeping the pair that could be read.
        QTest::newRow("counts: a pair missing")
            << textParserOf<TextMessagesInRoomResponse>()
            << inRoom(argsOf(qint32(2), qint64(10), qint32(3)).toByteArray()) << true << nothing << wrongArgs << false;
    }

    void parsing()
    {
        QFETCH(Parser, parse);
        QFETCH(ArgList, args);
        QFETCH(bool, isNull);
        QFETCH(ArgList, written);
        QFETCH(QStringList, log);
        QFETCH(bool, outOfTable);
        std::unique_ptr<NetworkMessage> message;
        QStringList texts;
        {
            // The capture covers the first parse and nothing else. The texts are copied out before
            // it ends, so the second parse further down cannot add lines to the comparison.
            LogCapture capture;
            message = parse(args);
            texts = capture.texts();
        }
        QCOMPARE(message->isNull(), isNull);
        if (!isNull)
            QCOMPARE(message->toArgs(), written);
        // Must come before the loop: QCOMPARE leaves the function on a mismatch, so the index
        // below stays within texts. It also catches additional lines, which the prefix check alone
        // would miss.
        QCOMPARE(texts.size(), log.size());
        for (qsizetype i = 0; i < log.size(); ++i)
            QVERIFY2(texts[i].startsWith(log[i]), qPrintable(texts[i]));
        // Checked for null messages as well, where the table expects no mark.
        QCOMPARE(isMarked(*message), outOfTable);
        // The mark is never written: what goes out reads back clean.
        if (!isNull)
            QVERIFY(!isMarked(*parse(message->toArgs())));
    }

    void nullMessagesOfTheAttributeRequestsHoldMinusOne()
    {
        QCOMPARE(SetIssueAssigneesRequest().textMessageId(), -1);
        QCOMPARE(SetTextMessageUserReactionRequest().textMessageId(), -1);
        QCOMPARE(SetTextMessageTypeRequest().textMessageId(), -1);
        // The enumerations have no -1 to fall back on. A null request holds an ordinary value
        // here, so isNull() is what tells it from a real one.
        QCOMPARE(SetTextMessagePriorityRequest().textMessagePriority(), TextMessagePriority::Normal);
        QCOMPARE(SetIssueTypeRequest().issueType(), IssueType::Task);
        QCOMPARE(SetIssueStatusRequest().textMessageId(), -1);
        QCOMPARE(SetMeetingDateTimeDurationRequest().textMessageId(), -1);
        QCOMPARE(CreateTextMessageResponse(3, ResponseError("x")).createdTextMessageId(), -1);
        // Goes through the written form on purpose: the id -1 must be written as an element, since
        // a list of two would be refused. Request id and error text have to survive beside it.
        const UpdateTextMessageResponse parsed = UpdateTextMessageResponse::fromArgs(
            UpdateTextMessageResponse(3, ResponseError(ResponseErrorCode::CommonError, "gone")).toArgs());
        QCOMPARE(parsed.requestId(), 3);
        QCOMPARE(parsed.error().errorText(), QString("gone"));
        QCOMPARE(parsed.updatedTextMessageId(), -1);
    }

    // Denied requests: their own response type where the factory has one, else nothing.
    void errorForms()
    {
        const ResponseError denied("denied");
        // The request id 5 has to reappear in the response, together with the error and the
        // placeholder id -1, so that the sender can match the refusal to its request.
        const QSharedPointer<Response> created =
            NetworkMessage::createErrorResponse(CreateTextMessageRequest(5, 1, 0, TextMessageType::Regular,
                                                                         TextMarkupType::TextPlain, "t", {}),
                                                denied);
        QVERIFY(created);
        QCOMPARE(created->toArgs(), argsOf(qint32(5), denied.toByteArray(), qint64(-1)));
        const QSharedPointer<Response> issueType =
            NetworkMessage::createErrorResponse(SetIssueTypeRequest(6, 9, IssueType::Bug), denied);
        QVERIFY(issueType);
        // The written form has just the request id and the error, which would suit other responses
        // too, so the type is checked separately.
        QCOMPARE(issueType->type(), NetworkMessageType(NetworkMessageType::SetIssueTypeResponse));
        QCOMPARE(issueType->toArgs(), argsOf(qint32(6), denied.toByteArray()));
        // No response comes back for these two requests, just a null pointer, so a caller has to
        // test the result before sending it.
        QVERIFY(!NetworkMessage::createErrorResponse(ClearChatHistoryRequest(7, 5, -1, TimeRange(1, 2)), denied));
        QVERIFY(!NetworkMessage::createErrorResponse(TextMessagesRequest(8, {}), denied));
    }

    void debugTexts_data()
    {
        // A shared pointer, because Qt Test needs column types that can be copied and a unique
        // pointer cannot be.
        QTest::addColumn<std::shared_ptr<NetworkMessage>>("message");
        QTest::addColumn<QString>("text");
        // The common head of the response texts below, for request id 3 and a default error.
        const QString base = "m_requestId=3, m_error=ResponseError[m_errorCode.name()=NoError, m_errorText=]";
        QTest::newRow("checksums") << std::shared_ptr<NetworkMessage>(new TextMessageSummaryChecksumsResponse(
            3, QMap<qint64, QByteArray>{{7, hex("ff")}, {5, hex("0a1b")}}))
                                   << "TextMessageSummaryChecksumsResponse[" + base + ", m_roomIdToChecksumMap={5:0a1b, 7:ff}]";
        // The braces stay when there are no entries. With entries the ids come out ascending, as
        // QMap sorts its keys: 7 and 5 in the row above are printed as 5 and 7, with the checksums
        // in hex.
        QTest::newRow("no checksums") << std::shared_ptr<NetworkMessage>(new TextMessageSummaryChecksumsResponse(3, QMap<qint64, QByteArray>()))
                                      << "TextMessageSummaryChecksumsResponse[" + base + ", m_roomIdToChecksumMap={}]";
        QTest::newRow("isNull() label") << std::shared_ptr<NetworkMessage>(new TextMessagePagesRequest(3, 5, 25))
                                        << "TextMessagePagesRequest[isNull()=false, requestId()=3, m_roomId=5, "
                                           "m_textMessagesPerPage=25]";
        QTest::newRow("delete: no request id") << std::shared_ptr<NetworkMessage>(new DeleteTextMessageRequest(3, 9))
                                               << "DeleteTextMessageRequest[m_textMessageId=9]";
        // The label is m_requestId here but requestId() in other classes. Labels are part of the
        // compared text and differ from class to class.
        QTest::newRow("reaction: m_requestId")
            << std::shared_ptr<NetworkMessage>(new SetTextMessageUserReactionRequest(3, 9, "+1"))
            << "SetTextMessageUserReactionRequest[m_requestId=3, m_textMessageId=9, m_reactionUnicodeText=+1]";
        // The message is written and read again before printing. A null range has no form of its
        // own in the list: it goes out as 0 and 0 and returns as the range 0..0.
        QTest::newRow("null range written 0, 0")
            << std::shared_ptr<NetworkMessage>(new TextMessageIdToLastModifiedResponse(
                   TextMessageIdToLastModifiedResponse::fromArgs(TextMessageIdToLastModifiedResponse(
                       3, 5, EntityIdRange(), EntityIdToLastModifiedMap{{1, 2}}).toArgs())))
            << "TextMessageIdToLastModifiedResponse[" + base
                   + ", m_roomId=5, m_requestedTextMessageIdRange=EntityIdRange[0..0], "
                     "m_textMessageIdToLastModifiedMap=EntityIdToLastModifiedMap[1:2]]";
        // The properties appear by length alone, 6 for "secret", so their content stays out of the
        // log. The message text itself is printed in full.
        QTest::newRow("create: properties by size")
            << std::shared_ptr<NetworkMessage>(new CreateTextMessageRequest(3, 5, 0, TextMessageType::Issue,
                                                                            TextMarkupType::TextMarkdown, "hi", "secret"))
            << "CreateTextMessageRequest[requestId()=3, m_roomId=5, m_parentTextMessageId=0, "
               "m_textMessageType.name()=Issue, m_textMarkupType.name()=TextMarkdown, m_text=hi, m_properties.length()=6]";
        QTest::newRow("in room: direction") << std::shared_ptr<NetworkMessage>(new TextMessagesInRoomRequest(
            3, 5, 0, 9, 20, TextMessagesInRoomRequest::Previous))
                                            << "TextMessagesInRoomRequest[requestId()=3, m_roomId=5, m_parentTextMessageId=0, "
                                               "m_boundaryTextMessageId=9, m_maxTextMessagesLimit=20, m_direction=Previous]";
        // The set removes the second 9 and sorts, giving 4,9. There is no space after the comma,
        // unlike in the checksum map.
        QTest::newRow("users by id") << std::shared_ptr<NetworkMessage>(new UsersByUserIdsRequest(3, FlatSet<qint64>{9, 4, 9}))
                                     << "UsersByUserIdsRequest[requestId()=3, m_userIds={4,9}]";
    }

    void debugTexts()
    {
        QFETCH(std::shared_ptr<NetworkMessage>, message);
        QFETCH(QString, text);
        QCOMPARE(message->toString(), text);
    }

    void idToLastModifiedMapOfThreeEntriesIs48Bytes()
    {
        const ArgList args = TextMessageIdToLastModifiedResponse(3, 5, EntityIdRange(1, 9),
                                                                 EntityIdToLastModifiedMap{{1, 10}, {2, 20}, {3, 30}})
                                 .toArgs();
        // Index 4 follows the request id, the room id and the two bounds of the range. Three
        // entries of 16 bytes, an id and a time of eight bytes each, make 48.
        QByteArray bytes;
        QVERIFY(args.read(4, &bytes));
        QCOMPARE(bytes.size(), 48);
    }

    void clearingByAgeResolvesAgainstTheClock()
    {
        // The bounds 7 and 8 are there to be ignored; if they leaked through, the lower bound
        // below would be 7 instead of 0.
        const ClearChatHistoryRequest request =
            ClearChatHistoryRequest::fromArgs(argsOf(qint32(1), qint64(5), qint64(86400000), qint64(7), qint64(8)));
        // The request reads the clock itself, so its exact result is unknown. Taking the time
        // before and after the call encloses it: the upper bound must lie between the two
        // readings, both less one day.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const TimeRange range = request.toLocalTimeTopLevelTextMessageCreatedTimeRange();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(!range.isNull());
        QCOMPARE(range.fromUtcMillis(), 0);
        QVERIFY(range.toUtcMillis() >= before - 86400000 && range.toUtcMillis() <= after - 86400000);

        const TimeRange explicitRange =
            ClearChatHistoryRequest::fromArgs(argsOf(qint32(1), qint64(5), qint64(-1), qint64(1000), qint64(2000)))
                .toLocalTimeTopLevelTextMessageCreatedTimeRange();
        QCOMPARE(explicitRange.fromUtcMillis(), 1000);
        QCOMPARE(explicitRange.toUtcMillis(), 2000);

        QVERIFY(ClearChatHistoryRequest().toLocalTimeTopLevelTextMessageCreatedTimeRange().isNull());
        // ignoreMessage must stand before the call that logs, and the test fails if the message
        // does not come. An age of -1 with a null range gives nothing to clear by, so the result
        // is a null range and not "everything".
        QTest::ignoreMessage(QtCriticalMsg, "No source of truth");
        QVERIFY(ClearChatHistoryRequest(1, 5, -1, TimeRange()).toLocalTimeTopLevelTextMessageCreatedTimeRange().isNull());
        // An age of 10 and a range together contradict each other. Reading from a list drops the
        // bounds in this case, but the constructor keeps both, so the conflict shows up when the
        // range is resolved.
        QTest::ignoreMessage(QtCriticalMsg, "Two different sources of truth");
        QVERIFY(ClearChatHistoryRequest(1, 5, 10, TimeRange(1, 2)).toLocalTimeTopLevelTextMessageCreatedTimeRange().isNull());
    }

    // A list form of exactly the budget goes whole; one byte more leaves the last message out.
    void textMessagesResponseKeepsToTheBudget()
    {
        const QList<TextMessage> exact = messagesOfListSize(TextMessageSerializer::kResponseByteBudget);
        // The helper gives up after a fixed number of rounds, so this confirms that the size was
        // hit. Without it the two halves of the test could pass on a list that is nowhere near the
        // limit.
        QCOMPARE(listBytes(exact).size(), TextMessageSerializer::kResponseByteBudget);
        {
            // Limited to this block, so that the capture for the oversized list starts after this
            // one has ended.
            LogCapture capture;
            const TextMessagesResponse response = TextMessagesResponse::fromArgs(TextMessagesResponse(3, TextMessageSet(exact)).toArgs());
            QCOMPARE(response.textMessages().size(), exact.size());
            QVERIFY(capture.texts().isEmpty());
        }
        QList<TextMessage> over = exact;
        // One more character makes the list one byte too long. The id stays the same, so the
        // changed message is still last in id order and is the one to be dropped.
        over.last() = sampleTextMessage(over.last().textMessageId(), over.last().text() + 'z');
        LogCapture capture;
        const ArgList args = TextMessagesResponse(3, TextMessageSet(over)).toArgs();
        QCOMPARE(capture.texts(QtWarningMsg), QStringList{"1 TextMessages were not serialized due to buffer overflow."});
        QCOMPARE(args.count(), 3);
        // Starts out non-empty, so the emptiness checked below must come from the read and not
        // from the initial value.
        QByteArray trailing("x");
        QVERIFY(args.read(2, &trailing));
        QVERIFY(trailing.isEmpty());
        const TextMessagesResponse parsed = TextMessagesResponse::fromArgs(args);
        // One message fewer, and the new last one is the former second to last: the cut falls
        // between messages and leaves no partial one behind.
        QCOMPARE(parsed.textMessages().size(), over.size() - 1);
        QCOMPARE(parsed.textMessages().list().last().textMessageId(), over.at(over.size() - 2).textMessageId());
    }

    // 10 MB of messages: every answer still fits one frame, and the attachments and counts of the
    // messages left out stay out with them.
    void everyHistoryAnswerFitsItsFrame()
    {
        QList<TextMessage> messages;
        QList<Attachment> attachments;
        QMap<qint64, int> counts;
        // Message, attachment and count share the same id, so after the cut it can be checked that
        // the three parts still belong together.
        for (qint64 id = 1; id <= 100; ++id) {
            messages.append(sampleTextMessage(id, QString(100000, 'x')));
            attachments.append(messageAttachment(id, id));
            counts.insert(id, int(id));
        }
        const TextMessageSet set(messages);
        const AttachmentSet attachmentSet(attachments);
        // One expected warning for each of the three answers written below. Each call consumes one
        // message, and an expected warning that does not appear fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\d+ TextMessages were not serialized"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\d+ TextMessages were not serialized"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\d+ TextMessages were not serialized"));
        const TextMessagesResponse plain(3, set);
        const LatestTextMessagesInRoomResponse latest(3, 5, set, attachmentSet);
        const TextMessagesInRoomResponse inRoom(3, 5, 0, set, attachmentSet, counts);
        for (const NetworkMessage* message : std::initializer_list<const NetworkMessage*>{&plain, &latest, &inRoom})
            QVERIFY(message->toByteArray(false).size() <= DataFrame::MaxDataLength);

        // The same answer is written a second time and warns again: the cut happens on writing and
        // does not change the message that was built.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\d+ TextMessages were not serialized"));
        const TextMessagesInRoomResponse parsed = TextMessagesInRoomResponse::fromArgs(inRoom.toArgs());
        QVERIFY(!parsed.isNull());
        // Makes sure that something was really left out; otherwise the equal sizes below would
        // hold trivially.
        QVERIFY(parsed.textMessages().size() < messages.size());
        QCOMPARE(parsed.attachments().size(), parsed.textMessages().size());
        QCOMPARE(parsed.commentCountByMessageId().size(), parsed.textMessages().size());
        // Ids rise from 1, so the highest key must be the last message kept. If 80 messages
        // fitted, there would be 80 attachments, 80 counts and a last key of 80.
        QCOMPARE(parsed.commentCountByMessageId().lastKey(), parsed.textMessages().list().last().textMessageId());
    }

    void slicesComeOutInIdOrder()
    {
        // The messages go in as 9 and then 4, so the order checked below cannot come from the
        // input.
        const TextMessagesInRoomResponse response(3, 5, 0, TextMessageSet({sampleTextMessage(9, "b"), sampleTextMessage(4, "a")}),
                                                  AttachmentSet(), {});
        const TextMessagesInRoomResponse parsed = TextMessagesInRoomResponse::fromArgs(response.toArgs());
        QVERIFY(!parsed.isNull());
        QCOMPARE(parsed.textMessages().list().first().textMessageId(), 4);
        QCOMPARE(parsed.textMessages().list().last().textMessageId(), 9);
        // Messages and attachments without entries become empty bytes, but the counts still carry
        // their number 0. Empty bytes there would be refused by the reading side.
        const ArgList empty = TextMessagesInRoomResponse(3, 5, 0, {}, {}, {}).toArgs();
        QCOMPARE(empty, argsOf(qint32(3), qint64(5), qint64(0), QByteArray(), QByteArray(), argsOf(qint32(0)).toByteArray()));
    }
};

KORVEL_TEST_CLASS(tst_MessagesTextMessages)
#include "tst_messages_textmessages.moc"
