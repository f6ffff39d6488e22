// The entity byte forms: text messages, attachments, health samples, users to import, sessions, users,
// rooms, pictures and video frames; the budgeted message list; and a table of refused inputs with the
// lines they log.
#include <test_support/TestMain.h>

#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/RoomSerializer.h>
#include <client_server_protocol/src/impl/ServerHealthSerializer.h>
#include <client_server_protocol/src/impl/SvcVideoFrameSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <client_server_protocol/src/impl/UserPictureSerializer.h>
#include <client_server_protocol/src/impl/UserSerializer.h>
#include <client_server_protocol/src/impl/UserSessionInfoSerializer.h>
#include <client_server_protocol/src/impl/UserToImport.h>

#include <test_support/LogCapture.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

#include <functional>
#include <limits>

using client_server_protocol::AttachmentSerializer;
using client_server_protocol::ServerHealthSerializer;
using client_server_protocol::TextMessageSerializer;
using client_server_protocol_impl::RoomSerializer;
using client_server_protocol_impl::SvcVideoFrameSerializer;
using client_server_protocol_impl::UserPictureSerializer;
using client_server_protocol_impl::UserSerializer;
using client_server_protocol_impl::UserSessionInfoSerializer;

namespace
{
// Packs the values into one argument list, in order. The static type of each argument picks the
// append overload and with it the element type on the wire, so callers must cast their literals:
// qint8(1) and qint32(1) give different bytes, and many refused inputs below differ from a good
// form in just such a cast.
template <typename... Values>
QByteArray entityArgsOf(const Values&... values)
{
    ArgList args;
    (args.append(values), ...);
    return args.toByteArray();
}

// Not an argument list: tag 99 does not exist.
const QByteArray kEntityNotArgs("\x63\x01", 2);

// The element types of a form in order, as the tables of the forms give them.
QString shapeOf(const QByteArray& bytes)
{
    // Empty bytes count as a list with no elements here, so the null forms yield an empty string.
    // The text "<not an ArgList>" cannot be mistaken for a shape, since it is none of the type
    // names used below.
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args))
        return QStringLiteral("<not an ArgList>");
    QStringList types;
    // The index is qint64 to match what the reads are given, and each position contributes exactly
    // one word, so the number of words equals the number of elements.
    for (qint64 i = 0; i < args.count(); ++i) {
        bool b;
        qint8 i8;
        qint16 i16;
        qint32 i32;
        quint32 u32;
        qint64 i64;
        double d;
        QByteArray bytesValue;
        QString text;
        QList<qint64> ids;
        QSize size;
        // A read fails when the element has another type, so the first branch that succeeds names
        // the type. This depends on reads that do not convert: if an Int8 could be read as an
        // Int16, the chain would still say Int8, but a Size or an Int64List could be hidden by an
        // earlier branch. An element that no branch accepts shows up as "other" and fails the
        // comparison.
        types.append(args.read(i, &b)            ? "Bool"
                     : args.read(i, &i8)         ? "Int8"
                     : args.read(i, &i16)        ? "Int16"
                     : args.read(i, &i32)        ? "Int32"
                     : args.read(i, &u32)        ? "UInt32"
                     : args.read(i, &i64)        ? "Int64"
                     : args.read(i, &d)          ? "Double"
                     : args.read(i, &bytesValue) ? "ByteArray"
                     : args.read(i, &text)       ? "String"
                     : args.read(i, &ids)        ? "Int64List"
                     : args.read(i, &size)       ? "Size"
                                                 : "other");
    }
    return types.join(u' ');
}

// Gives the type name the stated number of times, parted by single spaces in the same way as
// shapeOf joins its words. For example, ("Double", 3) gives "Double Double Double"; zero times
// gives an empty string.
QString repeated(const char* type, int times)
{
    QStringList types;
    for (int i = 0; i < times; ++i)
        types.append(QLatin1String(type));
    return types.join(u' ');
}

// Two messages from here differ just in id and text, which lets the tests tell a sentinel with id
// 99 from a message that was read, and lets them compute sizes. The properties are filled with
// non-default values so that the byte form has something to carry in its ByteArray element.
TextMessage textMessage(qint64 id, const QString& text = QStringLiteral("Hello"))
{
    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(1700000000500);
    properties.setIssueStatus(IssueStatus::InProgress);
    properties.setIssueAssignees({4, 9});
    properties.textMessageReadTimestamps().insert(7, 1700000000900);
    return TextMessage(id, 7, 3, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text, properties,
                       1700000000000, 1700000001000);
}

// The size 123456789012 does not fit into 32 bits, and the checksum holds a zero byte and bytes
// above 7f. A form that narrowed the number or treated the checksum as text would therefore not
// give the same values back.
Attachment attachment(qint64 id)
{
    AttachmentProperties properties;
    properties.setHasThumbnail(true);
    return Attachment(id, 12, 3, AttachmentState::ReadyForDownloadFromServerToClient, QStringLiteral("plan.pdf"),
                      123456789012, QByteArray::fromHex("00ff10ab"), properties, 1700000000000, 1700000002000);
}

KorvelServerHealth health()
{
    return KorvelServerHealth(86400000, 1700000000000, 500000000000, 1000000, 2000000, 16000000000, 8000000000,
                              300000000, 12.5, 3.25, 1.125, 1000, 2000, -3, 2147483647);
}

// The room ids are given as 7, 3 although they read back in ascending order; equality in the round
// trips therefore relies on the record itself holding them as a sorted set.
UserToImport userToImport(const QString& name)
{
    UserProperties properties;
    properties.setNickname(QStringLiteral("Nick"));
    properties.setEmailAddress(QStringLiteral("nick@example.com"));
    return UserToImport(name, QStringLiteral("secret"), UserStatus::Suspended, true, properties, {7, 3}, {3});
}

// The password hash must stay non-empty here: the test that looks for the hash in the written
// bytes would otherwise search for an empty string and prove nothing.
User user(qint64 id, const QString& name)
{
    UserProperties properties;
    properties.setNickname(QStringLiteral("Bobby"));
    return User(id, name, QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$c2FsdA$aGFzaA"), UserStatus::Active, true,
                properties, 1700000000000, 1700000003000);
}

// Builds the value expected after a trip through UserSerializer, which writes an empty string in
// place of the hash. The user is taken by value, so the caller's object keeps its hash and can
// still be searched for.
User withoutHash(User user)
{
    user.setPasswordHash(QString());
    return user;
}

Room room(qint64 id)
{
    RoomProperties properties;
    properties.setAutoAddNewUsersToThisRoom(true);
    return Room(id, RoomType::Public, QStringLiteral("Room ") + QString::number(id), properties, 1700000000000,
                1700000004000);
}

// The length 6 is given explicitly: the bytes are 89, P, N, G, CR and LF. If the literal is
// changed, the length has to change with it.
UserPicture picture()
{
    return UserPicture(7, QByteArray("\x89PNG\r\n", 6), UserPictureProperties(), 1700000000000, 1700000005000);
}

// Each layer gets different values, so swapped or repeated layers are noticed. With two layers, k
// = 0 gives 160x90, number 10 and "aaa", and k = 1 gives 320x180, number 11 and "bbbb". A count of
// 0 gives a frame that has an original size but no layers, which is not the same as a null frame.
SvcVideoFrame frame(int layerCount)
{
    QList<SvcVideoFrameLayer> layers;
    for (int k = 0; k < layerCount; ++k)
        layers.append(SvcVideoFrameLayer(QSize(160 << k, 90 << k), 10 + k, QByteArray(3 + k, char('a' + k))));
    return SvcVideoFrame(41, true, layers, QSize(640, 360));
}

// Just the creation time varies, so in the list tests it identifies an entry and shows the order
// in which entries were read.
UserSessionInfo sessionInfo(qint64 created)
{
    return UserSessionInfo(QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"), created, 2130706433,
                           ClientType::LinuxDesktop);
}

// The list form of text messages with the given texts, and what each costs in it.
qsizetype listCost(const TextMessage& message)
{
    // In a list, each message is wrapped as a ByteArray element, which costs one tag byte and a
    // four-byte length on top of its own bytes. The session info bytes below show this header as
    // 18 10000000 before 16 bytes of data.
    return TextMessageSerializer::toByteArray(message).size() + 5;
}

// Runs one reader on a target that starts as `sentinel`, and tells whether the target kept it.
using EntityReader = std::function<bool(const QByteArray&, bool* targetKept)>;

// Turns a typed reader into one signature that takes just bytes, so tables can hold readers of
// different entities side by side. `same` defaults to operator==; types that are to be compared in
// another way pass their own function, as the sets do.
template <typename Target, typename Read, typename Same = std::equal_to<Target>>
EntityReader entityReader(Target sentinel, Read read, Same same = {})
{
    // The captures are copies, so the returned function stays valid after this call has ended.
    return [=](const QByteArray& bytes, bool* targetKept) {
        // Each run starts from a fresh copy of the sentinel. Readers are shared between table
        // rows, and without the copy a successful read in one row would change the starting value
        // of the next.
        Target target = sentinel;
        // The target is compared after success as well as after refusal. Callers should look at
        // targetKept just when the result is false, since a successful read is expected to replace
        // the target.
        const bool ok = read(bytes, &target);
        *targetKept = same(target, sentinel);
        return ok;
    };
}

// Compares two sets by their lists, so order and repeats count too.
template <typename Set>
bool sameList(const Set& a, const Set& b)
{
    return a.list() == b.list();
}

// Maps the reader names used in the data tables to readers with a sentinel of the right type. The
// lambdas are needed where fromByteArray is overloaded on its target type, because the address of
// an overloaded function cannot be deduced by the template; the two import readers are passed by
// address directly. A new entity needs an entry here before a table can name it.
const QMap<QString, EntityReader>& entityReaders()
{
    // Built on the first call and kept for the rest of the run, so returning a reference to it is
    // valid.
    static const QMap<QString, EntityReader> entityReaders = {
        {"text message",
         entityReader(textMessage(99), [](const QByteArray& b, TextMessage* t) { return TextMessageSerializer::fromByteArray(b, t); })},
        {"text message set", entityReader(TextMessageSet({textMessage(99)}),
                                    [](const QByteArray& b, TextMessageSet* t) { return TextMessageSerializer::fromByteArray(b, t); },
                                    sameList<TextMessageSet>)},
        {"attachment",
         entityReader(attachment(99), [](const QByteArray& b, Attachment* t) { return AttachmentSerializer::fromByteArray(b, t); })},
        {"attachment set", entityReader(AttachmentSet({attachment(99)}),
                                  [](const QByteArray& b, AttachmentSet* t) { return AttachmentSerializer::fromByteArray(b, t); },
                                  sameList<AttachmentSet>)},
        {"server health",
         entityReader(health(), [](const QByteArray& b, KorvelServerHealth* t) { return ServerHealthSerializer::fromByteArray(b, t); })},
        {"user to import", entityReader(userToImport("sentinel"), &UserToImport::fromByteArray)},
        {"import users", entityReader(QList<UserToImport>{userToImport("sentinel")}, &client_server_protocol::usersFromArgs)},
        {"session info", entityReader(sessionInfo(99), [](const QByteArray& b, UserSessionInfo* t) {
             return UserSessionInfoSerializer::fromByteArray(b, t);
         })},
        {"session info list", entityReader(UserSessionInfoList{sessionInfo(99)}, [](const QByteArray& b, UserSessionInfoList* t) {
             return UserSessionInfoSerializer::fromByteArray(b, t);
         })},
        {"user", entityReader(user(99, "sentinel"), [](const QByteArray& b, User* t) { return UserSerializer::fromByteArray(b, t); })},
        {"user list", entityReader(QList<User>{user(99, "sentinel")},
                             [](const QByteArray& b, QList<User>* t) { return UserSerializer::fromByteArray(b, t); })},
        {"room", entityReader(room(99), [](const QByteArray& b, Room* t) { return RoomSerializer::fromByteArray(b, t); })},
        {"room set", entityReader(RoomSet({room(99)}), [](const QByteArray& b, RoomSet* t) { return RoomSerializer::fromByteArray(b, t); },
                            sameList<RoomSet>)},
        {"picture",
         entityReader(picture(), [](const QByteArray& b, UserPicture* t) { return UserPictureSerializer::fromByteArray(b, t); })},
        {"video frame",
         entityReader(frame(1), [](const QByteArray& b, SvcVideoFrame* t) { return SvcVideoFrameSerializer::fromByteArray(b, t); })},
    };
    return entityReaders;
}

// Some log lines carry double quotes around their text and others, such as Unexpected value: 9, do
// not. Expected lines of the first kind go through here, so the quotes are part of the comparison.
QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}
}

// These declarations let the types be stored in a QVariant, which is how QTest::addColumn and
// QFETCH move values from a data function to its test. They must stand at global scope, outside
// the anonymous namespace, and before the first use of the type in a column. Lists of a declared
// type, such as the message lists of the budget tests, are then covered by Qt.
Q_DECLARE_METATYPE(TextMessage)
Q_DECLARE_METATYPE(Attachment)
Q_DECLARE_METATYPE(KorvelServerHealth)
Q_DECLARE_METATYPE(UserToImport)
Q_DECLARE_METATYPE(UserSessionInfo)
Q_DECLARE_METATYPE(User)
Q_DECLARE_METATYPE(Room)
Q_DECLARE_METATYPE(UserPicture)
Q_DECLARE_METATYPE(SvcVideoFrame)

class tst_EntitySerializers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the forms element by element

    void formLayout_data()
    {
        // The entities are serialized while the table is built, and the test itself just looks at
        // the bytes. Each shape is written out by hand, so a moved, added or retyped element shows
        // up as a changed word at its position.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shape");

        QTest::newRow("text message") << TextMessageSerializer::toByteArray(textMessage(1))
                                      << "Int64 Int64 Int64 Int64 Int16 Int8 String ByteArray Int64 Int64";
        QTest::newRow("attachment") << AttachmentSerializer::toByteArray(attachment(1))
                                    << "Int64 Int64 Int64 Int8 String Int64 ByteArray ByteArray Int64 Int64";
        QTest::newRow("server health") << ServerHealthSerializer::toByteArray(health())
                                       << repeated("Int64", 8) + ' ' + repeated("Double", 3) + ' ' + repeated("Int32", 4);
        // Health samples have no empty form: the null sample has the same fifteen elements as a
        // filled one, unlike the null entities further down, which write no bytes.
        QTest::newRow("null server health, written whole")
            << ServerHealthSerializer::toByteArray(KorvelServerHealth())
            << repeated("Int64", 8) + ' ' + repeated("Double", 3) + ' ' + repeated("Int32", 4);
        QTest::newRow("user to import") << userToImport("ann").toByteArray()
                                        << "String String Int8 Bool ByteArray Int64List Int64List";
        QTest::newRow("session info") << UserSessionInfoSerializer::toByteArray(sessionInfo(1)) << "ByteArray Int64 UInt32 Int8";
        QTest::newRow("user") << UserSerializer::toByteArray(user(1, "bob"))
                              << "Int64 String String Int8 Bool ByteArray Int64 Int64";
        QTest::newRow("room") << RoomSerializer::toByteArray(room(1)) << "Int64 Int8 String ByteArray Int64 Int64";
        QTest::newRow("picture") << UserPictureSerializer::toByteArray(picture()) << "Int64 ByteArray ByteArray Int64 Int64";
        // After number, flag and layer count come three elements for each layer (Size, Int32,
        // ByteArray), and the original size closes the form. A frame of n layers thus has 4 + 3n
        // elements: ten for two layers, four for none.
        QTest::newRow("frame of two layers") << SvcVideoFrameSerializer::toByteArray(frame(2))
                                             << "Int32 Bool Int32 Size Int32 ByteArray Size Int32 ByteArray Size";
        QTest::newRow("frame without layers") << SvcVideoFrameSerializer::toByteArray(frame(0)) << "Int32 Bool Int32 Size";
        // Without a count in front, a reader of such a list takes elements until the list ends; an
        // entity in it is recognised just by its ByteArray wrapper.
        QTest::newRow("list: one ByteArray per entity, no count")
            << RoomSerializer::toByteArray(RoomSet({room(1), room(2), room(3)})) << "ByteArray ByteArray ByteArray";
        // From here on a null entity and an empty list both give no bytes at all. Inside a list
        // the same null entity is an empty ByteArray element, so it still takes up a place.
        QTest::newRow("null text message") << TextMessageSerializer::toByteArray(TextMessage()) << "";
        QTest::newRow("null attachment") << AttachmentSerializer::toByteArray(Attachment()) << "";
        QTest::newRow("null user to import") << UserToImport().toByteArray() << "";
        QTest::newRow("null session info") << UserSessionInfoSerializer::toByteArray(UserSessionInfo()) << "";
        QTest::newRow("null user") << UserSerializer::toByteArray(User()) << "";
        QTest::newRow("null room") << RoomSerializer::toByteArray(Room()) << "";
        QTest::newRow("null picture") << UserPictureSerializer::toByteArray(UserPicture()) << "";
        QTest::newRow("null frame") << SvcVideoFrameSerializer::toByteArray(SvcVideoFrame()) << "";
        QTest::newRow("empty list") << AttachmentSerializer::toByteArray(QList<Attachment>()) << "";
    }
    void formLayout()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shape);
        QCOMPARE(shapeOf(bytes), shape);
        // Ties the two together in both directions: a null form must have no bytes, rather than
        // some encoding that merely reads as zero elements, and a form with elements must have
        // some.
        QCOMPARE(bytes.isEmpty(), shape.isEmpty());
    }

    void exactBytes_data()
    {
        // Pins tags, byte order and widths, which a round trip cannot do, since writer and reader
        // could change together. Numbers are little-endian: 2130706433 is 7f000001 and appears as
        // 0100007f after its tag. The message row is cut at 41 bytes, which is four Int64 of 9
        // bytes each, an Int16 of 3 and an Int8 of 2.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("hex");

        // 127.0.0.1 travels as 2130706433 (7f000001); LinuxDesktop is 3.
        QTest::newRow("session info") << UserSessionInfoSerializer::toByteArray(sessionInfo(1700000000000))
                                      << QByteArray("1810000000000102030405060708090a0b0c0d0e0f"
                                                    "080068e5cf8b010000"
                                                    "070100007f"
                                                    "0203");
        // The frame number 41 is 29 in hex, the flag is the single byte 01, and the layer count is
        // zero. The size 640x360 is written as two four-byte numbers behind one tag: 80020000 is
        // 640 and 68010000 is 360.
        QTest::newRow("frame without layers") << SvcVideoFrameSerializer::toByteArray(frame(0))
                                              << QByteArray("0629000000"
                                                            "0101"
                                                            "0600000000"
                                                            "1e8002000068010000");
        // A message's type is an Int16 (tag 04), its markup an Int8 (tag 02).
        QTest::newRow("text message head")
            << TextMessageSerializer::toByteArray(TextMessage(1, 2, 3, 0, TextMessageType::Meeting,
                                                              TextMarkupType::TextHtml, QString(), {}, 0, 0))
                   .left(41)
            << QByteArray("080100000000000000"
                          "080200000000000000"
                          "080300000000000000"
                          "080000000000000000"
                          "040002"
                          "0202");
    }
    void exactBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, hex);
        // Comparing in hex keeps a failure readable. QByteArray::toHex writes lower-case digits,
        // so the expected strings must be lower case too.
        QCOMPARE(bytes.toHex(), hex);
    }

    // ---- round trips

    void textMessageRoundTrip_data()
    {
        QTest::addColumn<TextMessage>("message");
        QTest::newRow("regular") << textMessage(1);
        // Cyrillic letters and a character outside the Basic Multilingual Plane, which takes two
        // QChars, must survive the conversion to bytes and back.
        QTest::newRow("issue in HTML, non-Latin text")
            << TextMessage(2, 7, 3, 0, TextMessageType::Issue, TextMarkupType::TextHtml,
                           QStringLiteral("<b>Привет</b> 👋"), textMessage(2).properties(), 1, 2);
        // The largest and smallest qint64 and negative numbers have to pass unchanged: the reader
        // makes no judgement about the range of ids or times.
        QTest::newRow("reply with extreme ids") << TextMessage(std::numeric_limits<qint64>::max(), -1, 0, 5,
                                                              TextMessageType::Meeting, TextMarkupType::TextLatex,
                                                              QString(), {}, -5, std::numeric_limits<qint64>::min());
        QTest::newRow("null") << TextMessage();
    }
    void textMessageRoundTrip()
    {
        QFETCH(TextMessage, message);
        // Starts with a filled message, so a reader that returns true without writing the target
        // fails the comparison. This matters most in the null row, where the bytes are empty and a
        // fresh TextMessage would match without being touched.
        TextMessage read = textMessage(99);
        QVERIFY(TextMessageSerializer::fromByteArray(TextMessageSerializer::toByteArray(message), &read));
        QCOMPARE(read, message);
    }

    void attachmentRoundTrip_data()
    {
        QTest::addColumn<Attachment>("value");
        QTest::newRow("ready, with thumbnail") << attachment(5);
        // An empty checksum and an empty set of properties still belong to an ordinary attachment.
        // It must not collapse into the null one, which is written without any bytes.
        QTest::newRow("initial, empty checksum")
            << Attachment(6, 1, 1, AttachmentState::Initial, QStringLiteral("ä.txt"), 0, QByteArray(), {}, 0, 0);
        QTest::newRow("null") << Attachment();
    }
    void attachmentRoundTrip()
    {
        QFETCH(Attachment, value);
        Attachment read = attachment(99);
        QVERIFY(AttachmentSerializer::fromByteArray(AttachmentSerializer::toByteArray(value), &read));
        QCOMPARE(read, value);
    }

    void serverHealthRoundTrip()
    {
        // The same target is used for both reads. The second one therefore has to overwrite a
        // filled sample with zeros and cannot pass on values left at their defaults.
        KorvelServerHealth read;
        QVERIFY(ServerHealthSerializer::fromByteArray(ServerHealthSerializer::toByteArray(health()), &read));
        QCOMPARE(read, health());

        // No empty form: a null sample is fifteen zeros and reads back as a sample, no longer null.
        QVERIFY(ServerHealthSerializer::fromByteArray(ServerHealthSerializer::toByteArray(KorvelServerHealth()), &read));
        QVERIFY(!read.isNull());
        QCOMPARE(read, KorvelServerHealth(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    }

    void userToImportRoundTrip_data()
    {
        QTest::addColumn<UserToImport>("value");
        QTest::newRow("admin with rooms") << userToImport("ann");
        // Empty password, properties and room lists are legal in a record that is not null; their
        // elements are present on the wire but have no content.
        QTest::newRow("plain, no rooms")
            << UserToImport(QStringLiteral("joe"), QString(), UserStatus::Active, false, {}, {}, {});
        QTest::newRow("null") << UserToImport();
    }
    void userToImportRoundTrip()
    {
        QFETCH(UserToImport, value);
        UserToImport read = userToImport("sentinel");
        QVERIFY(UserToImport::fromByteArray(value.toByteArray(), &read));
        QCOMPARE(read, value);

        QList<UserToImport> users;
        // The value stands both first and last, so repeats must survive and the order must hold.
        // In the null row this also puts an empty element at either end of the list, where it must
        // still read as a null record and not be dropped.
        const QList<UserToImport> written = {value, userToImport("zed"), value};
        QVERIFY(client_server_protocol::usersFromArgs(client_server_protocol::usersToArgs(written), &users));
        QCOMPARE(users, written);
    }

    void sessionInfoRoundTrip()
    {
        // The created values 30, -1 and 10 are deliberately out of order: sorting by time in
        // either direction would give another sequence and fail the list comparison below. The
        // second entry also covers a negative time, an address of 0 and bytes of ff.
        const UserSessionInfoList infos = {sessionInfo(30), UserSessionInfo(QByteArray(16, '\xff'), -1, 0, ClientType::Web),
                                           sessionInfo(10)};
        // The null session is added just for the single form; the list read further down is
        // written from the three real sessions.
        for (const UserSessionInfo& info : infos + UserSessionInfoList{UserSessionInfo()}) {
            UserSessionInfo read = sessionInfo(99);
            QVERIFY(UserSessionInfoSerializer::fromByteArray(UserSessionInfoSerializer::toByteArray(info), &read));
            QCOMPARE(read, info);
        }
        UserSessionInfoList read;
        QVERIFY(UserSessionInfoSerializer::fromByteArray(UserSessionInfoSerializer::toByteArray(infos), &read));
        QCOMPARE(read, infos); // the order of the bytes, not sorted
    }

    void userRoundTrip_data()
    {
        QTest::addColumn<User>("value");
        QTest::newRow("admin with profile") << user(4, "bob");
        // This user has no hash to begin with, so withoutHash changes nothing, and the row checks
        // that the empty string element does not disturb the fields after it.
        QTest::newRow("suspended, empty hash")
            << User(5, QStringLiteral("ünïcode"), QString(), UserStatus::Suspended, false, {}, 0, 0);
        QTest::newRow("null") << User();
    }
    void userRoundTrip()
    {
        QFETCH(User, value);
        User read = user(99, "sentinel");
        QVERIFY(UserSerializer::fromByteArray(UserSerializer::toByteArray(value), &read));
        // The comparison is with the user stripped of its hash, because the written form does not
        // contain it. Comparing with the value itself would fail for the first row.
        QCOMPARE(read, withoutHash(value));
    }

    void roomAndPictureRoundTrip()
    {
        // The private room with an empty name and zero times checks that a room made mostly of
        // empty values is still told apart from the null room that follows it.
        for (const Room& value : {room(3), Room(4, RoomType::Private, QString(), {}, 0, 0), Room()}) {
            Room read = room(99);
            QVERIFY(RoomSerializer::fromByteArray(RoomSerializer::toByteArray(value), &read));
            QCOMPARE(read, value);
        }
        for (const UserPicture& value : {picture(), UserPicture()}) {
            // The target differs from both expected pictures, the null one included, so each read
            // has to replace it.
            UserPicture read(99, "x", {}, 1, 1);
            QVERIFY(UserPictureSerializer::fromByteArray(UserPictureSerializer::toByteArray(value), &read));
            QCOMPARE(read, value);
        }
    }

    void videoFrameRoundTrip_data()
    {
        QTest::addColumn<SvcVideoFrame>("value");
        QTest::newRow("three layers") << frame(3);
        QTest::newRow("no layers") << frame(0);
        QTest::newRow("null") << SvcVideoFrame();
    }
    void videoFrameRoundTrip()
    {
        QFETCH(SvcVideoFrame, value);
        SvcVideoFrame read = frame(1);
        QVERIFY(SvcVideoFrameSerializer::fromByteArray(SvcVideoFrameSerializer::toByteArray(value), &read));
        QCOMPARE(read, value);
        // A null frame has an invalid original size while a frame without layers has a valid one.
        // As the target starts with 640x360, reading empty bytes must reset the size too, not just
        // the layers.
        QCOMPARE(read.originalSize().isValid(), !value.isNull());
    }

    // ---- lists: the sets sort, the plain lists keep the order of the bytes

    void setsSortByIdAndKeepNullElements()
    {
        // The ids arrive as 9, 2 and an empty element. The set holds them as null, 2, 9: the empty
        // element becomes a null message, is kept, and sorts before the others.
        TextMessageSet messages;
        const QByteArray messageBytes = entityArgsOf(TextMessageSerializer::toByteArray(textMessage(9)),
                                               TextMessageSerializer::toByteArray(textMessage(2)), QByteArray());
        QVERIFY(TextMessageSerializer::fromByteArray(messageBytes, &messages));
        QCOMPARE(messages.list(), (QList<TextMessage>{TextMessage(), textMessage(2), textMessage(9)}));

        // Here the bytes come from the serializer's plain list overload, which writes 8 before 1.
        // The sorting therefore happens on the reading side, in the set.
        AttachmentSet attachments;
        QVERIFY(AttachmentSerializer::fromByteArray(
            AttachmentSerializer::toByteArray(QList<Attachment>{attachment(8), attachment(1)}), &attachments));
        QCOMPARE(attachments.list(), (QList<Attachment>{attachment(1), attachment(8)}));

        RoomSet rooms;
        QVERIFY(RoomSerializer::fromByteArray(
            entityArgsOf(RoomSerializer::toByteArray(room(30)), RoomSerializer::toByteArray(room(4))), &rooms));
        QCOMPARE(rooms.list(), (QList<Room>{room(4), room(30)}));

        // Users keep the order of the bytes, repeats included.
        QList<User> users;
        // The repeated user 9 shows that the plain list neither sorts nor merges. The expected
        // values are again without their hashes.
        const QList<User> written = {user(9, "z"), user(2, "a"), user(9, "z")};
        QVERIFY(UserSerializer::fromByteArray(UserSerializer::toByteArray(written), &users));
        QCOMPARE(users, (QList<User>{withoutHash(written[0]), withoutHash(written[1]), withoutHash(written[2])}));

        // A null QByteArray and an empty one that is not null must be treated alike. Both lists
        // are still filled from the steps above, so the first pass also shows that reading no
        // bytes clears the target and counts as success.
        for (const QByteArray& empty : {QByteArray(), QByteArray("")}) {
            QVERIFY(TextMessageSerializer::fromByteArray(empty, &messages));
            QCOMPARE(messages.size(), 0);
            QVERIFY(UserSerializer::fromByteArray(empty, &users));
            QVERIFY(users.isEmpty());
        }
    }

    // ---- users leave the server without their password hash

    void userFormsNeverCarryThePasswordHash()
    {
        const User stored = user(4, "bob");
        QVERIFY(!stored.passwordHash().isEmpty());
        // The single form and the list form are separate overloads, so both are searched.
        const QByteArray forms[] = {UserSerializer::toByteArray(stored),
                                    UserSerializer::toByteArray(QList<User>{stored, stored})};
        // Searching the raw bytes for the UTF-8 text finds the hash wherever it might end up, be
        // it in its own element or inside the properties. It works because strings are written
        // with one byte per ASCII character, as the budget tests rely on too.
        for (const QByteArray& bytes : forms)
            QVERIFY(!bytes.contains(stored.passwordHash().toUtf8()));

        // The element is there, a String of length 0, so clients read the form as before.
        ArgList args;
        QVERIFY(ArgList::fromByteArray(forms[0], &args));
        // Set to a non-empty text first, so that the empty result has to come from the read.
        QString hash = QStringLiteral("unset");
        // Index 2 is the third element, the second of the two strings in the user's form. Taking
        // the element out altogether would shift all the later ones and break the readers.
        QVERIFY(args.read(2, &hash));
        QVERIFY(hash.isEmpty());

        // Everything else is kept.
        User read;
        QVERIFY(UserSerializer::fromByteArray(forms[0], &read));
        QCOMPARE(read, withoutHash(stored));
        QCOMPARE(read.properties().nickname(), QStringLiteral("Bobby"));
    }

    // ---- the budgeted message list

    void budgetedList_data()
    {
        QTest::addColumn<QList<TextMessage>>("messages");
        QTest::addColumn<int>("budget");
        QTest::addColumn<int>("expectedCount");

        // The texts grow by one character, so if the first message costs c bytes in the list, the
        // others cost c + 1 and c + 2, and all three 3c + 3. With a budget of 3c + 2 the first
        // two, at 2c + 1, still fit and the third does not.
        const QList<TextMessage> three = {textMessage(1, "a"), textMessage(2, "bb"), textMessage(3, "ccc")};
        const int all = int(listCost(three[0]) + listCost(three[1]) + listCost(three[2]));
        QTest::newRow("empty list") << QList<TextMessage>() << 100 << 0;
        QTest::newRow("empty list, no budget") << QList<TextMessage>() << 0 << 0;
        QTest::newRow("exactly the budget: kept whole") << three << all << 3;
        QTest::newRow("one byte less: the last is dropped") << three << all - 1 << 2;
        // At c - 1 bytes not even the first message fits. The result is an empty list without an
        // error, which a caller can tell from the count of 0.
        QTest::newRow("first alone too large") << three << int(listCost(three[0]) - 1) << 0;
        QTest::newRow("first alone fits exactly") << three << int(listCost(three[0])) << 1;
        QTest::newRow("no cut") << three << std::numeric_limits<int>::max() << 3;
        // A message that does not fit ends the list; the smaller one after it is not tried.
        const QList<TextMessage> bigInMiddle = {textMessage(1, "a"), textMessage(2, QString(500, 'x')), textMessage(3, "c")};
        // The budget is 2c, enough for the first and third message together. After the first, c
        // bytes remain, and the middle one needs c + 499. The list stops there although the third
        // would fit, so the result is always an unbroken run from the start and the count tells
        // where to go on.
        QTest::newRow("later smaller messages are not tried")
            << bigInMiddle << int(listCost(bigInMiddle[0]) + listCost(bigInMiddle[2])) << 1;
    }
    void budgetedList()
    {
        QFETCH(QList<TextMessage>, messages);
        QFETCH(int, budget);
        QFETCH(int, expectedCount);

        // Starts at -1, a count no row expects, so a serializer that leaves it unwritten is
        // noticed even where 0 is expected.
        int count = -1;
        const QByteArray bytes = TextMessageSerializer::toByteArray(messages, budget, &count);
        QCOMPARE(count, expectedCount);
        QVERIFY(bytes.size() <= budget);
        QCOMPARE(bytes.isEmpty(), expectedCount == 0);
        // The count pointer may be null; that must not change where the list is cut.
        QCOMPARE(TextMessageSerializer::toByteArray(messages, budget, nullptr), bytes);

        // What was counted is exactly what reads back.
        TextMessageSet read;
        QVERIFY(TextMessageSerializer::fromByteArray(bytes, &read));
        // The set sorts by id, and the ids in each row ascend, so its list can be compared
        // directly with the beginning of the input. New rows have to keep ascending ids.
        QCOMPARE(read.list(), messages.mid(0, expectedCount));
    }

    // Every response that carries messages cuts them at nine tenths of a frame, and says so.
    void responseBudgetEdges_data()
    {
        QTest::addColumn<int>("extraBytes");
        QTest::addColumn<int>("expectedCount");
        QTest::newRow("exactly 7,549,747 bytes: kept whole") << 0 << 2;
        QTest::newRow("one byte over: the last is dropped") << 1 << 1;
    }
    void responseBudgetEdges()
    {
        QFETCH(int, extraBytes);
        QFETCH(int, expectedCount);
        // The row names and the arithmetic below depend on this value; if the constant is changed
        // on purpose, the names need changing as well.
        QCOMPARE(TextMessageSerializer::kResponseByteBudget, 7549747);

        const TextMessage first = textMessage(1, QString(3000000, 'a'));
        const qsizetype emptyCost = listCost(textMessage(2, QString()));
        // Fills the second message so that both together cost exactly the budget plus extraBytes.
        // Each 'b' adds one byte, and the length fields keep their width however long the text is,
        // so the cost of the empty message plus fill is the cost of the filled one. With
        // extraBytes = 1 the total is one byte too large and just the first message stays.
        const qsizetype fill = TextMessageSerializer::kResponseByteBudget - listCost(first) - emptyCost + extraBytes;
        const QList<TextMessage> messages = {first, textMessage(2, QString(fill, 'b'))};

        // Must be registered before the call that logs, and just for the row that cuts: QTest
        // fails a test when an ignored message does not turn up. The 1 in the text is the number
        // of messages left out, here the second of two.
        if (expectedCount < messages.size())
            QTest::ignoreMessage(QtWarningMsg, "1 TextMessages were not serialized due to buffer overflow.");
        LogCapture log;
        int count = -1;
        const QByteArray bytes = TextMessageSerializer::toResponseByteArray(messages, &count);
        QCOMPARE(count, expectedCount);
        // One line for the dropped message in the cut row, 2 - 1 = 1, and none when the list is
        // kept whole.
        QCOMPARE(log.texts().size(), messages.size() - expectedCount);
        // Kept whole, the list fills the budget to the last byte, which proves the limit is
        // inclusive. Cut, it holds the first message and its five bytes of wrapping.
        QCOMPARE(bytes.size(), expectedCount == 2 ? TextMessageSerializer::kResponseByteBudget : listCost(first));
        TextMessageSet read;
        QVERIFY(TextMessageSerializer::fromByteArray(bytes, &read));
        QCOMPARE(read.size(), expectedCount);
    }

    // ---- the lenient import list

    void importUsersReadsLeniently()
    {
        QList<UserToImport> users = {userToImport("sentinel")};

        // An element that is not a ByteArray reads as a null record and ends the list.
        const QByteArray secondIsInt32 = entityArgsOf(userToImport("ann").toByteArray(), qint32(5), userToImport("bo").toByteArray());
        QVERIFY(client_server_protocol::usersFromArgs(secondIsInt32, &users));
        QCOMPARE(users, (QList<UserToImport>{userToImport("ann"), UserToImport()}));

        // Bytes that are no argument list give no users, with success.
        QVERIFY(client_server_protocol::usersFromArgs(kEntityNotArgs, &users));
        QVERIFY(users.isEmpty());

        // Room ids are sorted and freed of repeats.
        UserToImport read;
        // The elements are 7, 3, 7 and 5, 2, 5, and they come out as 3, 7 and 2, 5. The empty
        // ByteArray in place of the properties reads as default properties.
        QVERIFY(UserToImport::fromByteArray(entityArgsOf(QStringLiteral("ann"), QString(), qint8(0), false, QByteArray(),
                                                   QList<qint64>{7, 3, 7}, QList<qint64>{5, 2, 5}),
                                            &read));
        QCOMPARE(read.roomIds().values(), (QList<qint64>{3, 7}));
        QCOMPARE(read.moderatedRoomIds().values(), (QList<qint64>{2, 5}));
        QCOMPARE(read.properties(), UserProperties());
    }

    void videoFrameLayerCount_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("layers");

        const QSize size(640, 360);
        // A negative count is not refused: no layer is read and the next element is taken as the
        // original size.
        QTest::newRow("count -1, then the size: no layers")
            << entityArgsOf(qint32(1), false, qint32(-1), size) << true << 0;
        QTest::newRow("count 0") << entityArgsOf(qint32(1), false, qint32(0), size) << true << 0;
        // The first layer takes the size, the 0 and the "d". The closing size is then taken as the
        // start of the second layer, which lacks its number and data, so the frame is refused and
        // not shortened to one layer.
        QTest::newRow("count 2, one layer present")
            << entityArgsOf(qint32(1), false, qint32(2), size, qint32(0), QByteArray("d"), size) << false << 0;
        // The count is the largest Int32, yet neither a layer nor the original size follows, so
        // the frame has to be refused for its missing elements.
        QTest::newRow("huge count, nothing behind it") << entityArgsOf(qint32(1), false, qint32(2147483647)) << false << 0;
        QTest::newRow("one layer") << entityArgsOf(qint32(1), true, qint32(1), size, qint32(7), QByteArray("d"), size) << true << 1;
    }
    void videoFrameLayerCount()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(int, layers);
        LogCapture log;
        // Starts with two layers, a number that no accepted row expects. After a refusal these two
        // must still be there, so for refused rows the layers column is not used.
        SvcVideoFrame read = frame(2);
        QCOMPARE(SvcVideoFrameSerializer::fromByteArray(bytes, &read), ok);
        QCOMPARE(read.layers().size(), ok ? layers : 2);
        // This reader refuses without logging, so a caller learns of a bad frame from the return
        // value alone.
        QCOMPARE(log.texts(), QStringList());
    }

    // ---- every element of every form is required: each shorter list is refused, one more is ignored

    void everyShortenedFormIsRefused_data()
    {
        // The row name labels the case, while readerName selects the entry in entityReaders. The
        // two can differ, as in the frame row. logLines is the number of lines for each refused
        // attempt: 0 marks the readers that refuse silently.
        QTest::addColumn<QString>("readerName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("logLines");

        QTest::newRow("text message") << "text message" << TextMessageSerializer::toByteArray(textMessage(1)) << 1;
        QTest::newRow("attachment") << "attachment" << AttachmentSerializer::toByteArray(attachment(1)) << 1;
        QTest::newRow("server health") << "server health" << ServerHealthSerializer::toByteArray(health()) << 1;
        QTest::newRow("user to import") << "user to import" << userToImport("ann").toByteArray() << 0;
        QTest::newRow("session info") << "session info" << UserSessionInfoSerializer::toByteArray(sessionInfo(1)) << 1;
        QTest::newRow("user") << "user" << UserSerializer::toByteArray(user(1, "bob")) << 1;
        QTest::newRow("room") << "room" << RoomSerializer::toByteArray(room(1)) << 1;
        QTest::newRow("picture") << "picture" << UserPictureSerializer::toByteArray(picture()) << 1;
        QTest::newRow("frame of two layers") << "video frame" << SvcVideoFrameSerializer::toByteArray(frame(2)) << 0;
    }
    void everyShortenedFormIsRefused()
    {
        QFETCH(QString, readerName);
        QFETCH(QByteArray, bytes);
        QFETCH(int, logLines);
        // QMap::value returns a copy; binding it to a const reference keeps that copy alive to the
        // end of the test.
        const EntityReader& read = entityReaders().value(readerName);

        ArgList longer;
        QVERIFY(ArgList::fromByteArray(bytes, &longer));
        // The opposite edge comes first: one element too many is accepted. It also shows that the
        // untouched form is readable, so the refusals below come from the shortening.
        longer.append(QStringLiteral("extra"));
        bool targetKept = false;
        QVERIFY(read(longer.toByteArray(), &targetKept));

        ArgList args;
        QVERIFY(ArgList::fromByteArray(bytes, &args));
        // Takes elements off the end until one is left; a session info of four is thus tried with
        // 3, 2 and 1. The loop stops before zero, since no elements means no bytes, and for most
        // forms that reads as a null entity with success.
        while (args.count() > 1) {
            args.removeLast();
            // A new capture for each attempt, so the lines are counted per refusal and do not add
            // up over the loop.
            LogCapture log;
            targetKept = false;
            QVERIFY2(!read(args.toByteArray(), &targetKept), qPrintable(QString::number(args.count())));
            // A reader must not fill the target step by step: even when just the last element is
            // missing, the target has to be as it was.
            QVERIFY(targetKept);
            QCOMPARE(log.lines().size(), logLines);
        }
    }

    // ---- refused and odd inputs: result, log lines, and a target left as it was on refusal

    void malformedInputs_data()
    {
        QTest::addColumn<QString>("readerName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("logs");

        // The same line is expected of several readers, but not of all: the health reader has its
        // own wording, and the import and frame readers log nothing.
        const QString notArgs = quoted("Cannot create ArgList from QByteArray");
        const QByteArray props = TextMessageProperties().toByteArray();
        // Type and markup are generic parameters, so a row chooses their wire type along with the
        // value. The other elements are fixed and valid, which leaves these two as the sole
        // possible cause of a refusal.
        const auto message = [&](auto type, auto markup) {
            return entityArgsOf(qint64(1), qint64(2), qint64(3), qint64(0), type, markup, QStringLiteral("t"), props,
                          qint64(10), qint64(20));
        };
        const QByteArray goodMessage = message(qint16(0), qint8(1));

        QTest::newRow("message: not an ArgList") << "text message" << kEntityNotArgs << false << QStringList{notArgs};
        QTest::newRow("message: type as Int8") << "text message" << message(qint8(0), qint8(1)) << false
                                               << QStringList{quoted("Cannot read qint16 by index 4")};
        QTest::newRow("message: nine elements")
            << "text message"
            << entityArgsOf(qint64(1), qint64(2), qint64(3), qint64(0), qint16(0), qint8(1), QStringLiteral("t"), props, qint64(10))
            << false << QStringList{quoted("Cannot read qint64 by index 9")};
        // A form has no header and no total length, so joining the bytes of two argument lists
        // gives one longer valid list. Several rows below use this too.
        QTest::newRow("message: an eleventh element is ignored")
            << "text message" << goodMessage + entityArgsOf(QStringLiteral("extra")) << true << QStringList();
        // An unknown enum number is not a refusal. The reader logs it, puts a default value in its
        // place and succeeds, in contrast to a wrong element type, which fails the whole form.
        QTest::newRow("message: markup 9 reads as TextPlain") << "text message" << message(qint16(0), qint8(9)) << true
                                                              << QStringList{"Unexpected value: 9"};
        QTest::newRow("message: type 7 reads as Regular") << "text message" << message(qint16(7), qint8(1)) << true
                                                          << QStringList{"Unexpected value: 7"};
        QTest::newRow("message: empty is null") << "text message" << QByteArray() << true << QStringList();
        QTest::newRow("message set: not an ArgList") << "text message set" << kEntityNotArgs << false << QStringList{notArgs};
        // The index in the log line counts elements of the outer list: 0 is the good message and 1
        // the Int64.
        QTest::newRow("message set: an Int64 element")
            << "text message set" << entityArgsOf(goodMessage, qint64(4)) << false
            << QStringList{quoted("Cannot read QByteArray by index 1")};
        // Here the outer elements are fine and index 4 refers to the inside of the second message.
        // One refused message fails the whole set, and the good one before it does not reach the
        // target.
        QTest::newRow("message set: one element refused")
            << "text message set" << entityArgsOf(goodMessage, message(qint8(0), qint8(1))) << false
            << QStringList{quoted("Cannot read qint16 by index 4")};

        // State and name are generic for the same reason as in the message helper: their wire type
        // is what the rows vary.
        const auto attachmentForm = [](auto state, auto name) {
            return entityArgsOf(qint64(1), qint64(2), qint64(3), state, name, qint64(4), QByteArray("c"), QByteArray(),
                          qint64(5), qint64(6));
        };
        QTest::newRow("attachment: state 99 reads as Initial")
            << "attachment" << attachmentForm(qint8(99), QStringLiteral("f")) << true
            << QStringList{"Unexpected intValue: 99"};
        QTest::newRow("attachment: file name as ByteArray")
            << "attachment" << attachmentForm(qint8(1), QByteArray("f")) << false
            << QStringList{quoted("Cannot read QString by index 4")};
        QTest::newRow("attachment set: not an ArgList") << "attachment set" << kEntityNotArgs << false << QStringList{notArgs};
        // The set adds no line of its own; what is logged comes from the element that failed.
        QTest::newRow("attachment set: one element refused")
            << "attachment set" << entityArgsOf(attachmentForm(qint8(1), QByteArray("f"))) << false
            << QStringList{quoted("Cannot read QString by index 4")};

        // One Int32 short of a complete sample, which makes it both a refused input of its own and
        // the start of the accepted row further down.
        const QByteArray fourteen = entityArgsOf(qint64(1), qint64(2), qint64(3), qint64(4), qint64(5), qint64(6), qint64(7),
                                           qint64(8), 1.5, 2.5, 3.5, qint32(1), qint32(2), qint32(3));
        // Empty bytes are a valid list without elements, so they get past the first step and fail
        // for lack of values. Other entities accept the same input as null.
        QTest::newRow("health: empty bytes") << "server health" << QByteArray() << false
                                             << QStringList{"Wrong args: \"ArgList[]\""};
        QTest::newRow("health: not an ArgList") << "server health" << kEntityNotArgs << false
                                                << QStringList{"Cannot create args"};
        // For a sample the log shows the full list with types and values in place of a single
        // index, so the expected text has to name each element in order.
        QTest::newRow("health: fourteen elements")
            << "server health" << fourteen << false
            << QStringList{"Wrong args: \"ArgList[Int64:1, Int64:2, Int64:3, Int64:4, Int64:5, Int64:6, Int64:7, "
                           "Int64:8, Double:1.5, Double:2.5, Double:3.5, Int32:1, Int32:2, Int32:3]\""};
        // The number of elements is right, so this is refused for its type alone: an Int64 of 9 is
        // not converted to a Double.
        QTest::newRow("health: an Int64 where a Double stands")
            << "server health"
            << entityArgsOf(qint64(1), qint64(2), qint64(3), qint64(4), qint64(5), qint64(6), qint64(7), qint64(8), qint64(9),
                      2.5, 3.5, qint32(1), qint32(2), qint32(3), qint32(4))
            << false
            << QStringList{"Wrong args: \"ArgList[Int64:1, Int64:2, Int64:3, Int64:4, Int64:5, Int64:6, Int64:7, "
                           "Int64:8, Int64:9, Double:2.5, Double:3.5, Int32:1, Int32:2, Int32:3, Int32:4]\""};
        // The first appended element completes the fifteen and just the second is surplus. Without
        // the Int32 the form would be refused.
        QTest::newRow("health: a sixteenth element is ignored")
            << "server health" << fourteen + entityArgsOf(qint32(4), QStringLiteral("extra")) << true << QStringList();

        const auto importForm = [](auto isAdmin, qint8 status) {
            return entityArgsOf(QStringLiteral("ann"), QStringLiteral("pw"), status, isAdmin, QByteArray(), QList<qint64>(),
                          QList<qint64>());
        };
        // The flag must be a Bool on the wire; an Int8 of 1 is not accepted for true.
        QTest::newRow("user to import: admin flag as Int8, silently refused")
            << "user to import" << importForm(qint8(1), 0) << false << QStringList();
        // This reader is silent when it refuses, but it does log an unknown status. The fallback
        // is Suspended, not Active.
        QTest::newRow("user to import: status 9 reads as Suspended")
            << "user to import" << importForm(true, 9) << true << QStringList{"Unexpected intValue: 9"};
        QTest::newRow("user to import: not an ArgList, silently refused")
            << "user to import" << kEntityNotArgs << false << QStringList();
        // A record that is a ByteArray but cannot be read fails the whole list, while an element
        // of another type just ends it with success, as the lenient import test shows. The two
        // cases must be kept apart.
        QTest::newRow("import users: one record refused, silently")
            << "import users" << entityArgsOf(importForm(true, 0), importForm(qint8(1), 0)) << false << QStringList();
        QTest::newRow("import users: not an ArgList gives no users")
            << "import users" << kEntityNotArgs << true << QStringList();

        // Int32 and UInt32 both take four bytes, but their tags differ and the reader insists on
        // the unsigned one.
        QTest::newRow("session: address as Int32")
            << "session info" << entityArgsOf(QByteArray(16, 'h'), qint64(1), qint32(1), qint8(1)) << false
            << QStringList{quoted("Cannot read quint32 by index 2")};
        QTest::newRow("session: client type 9 reads as Unknown")
            << "session info" << entityArgsOf(QByteArray(16, 'h'), qint64(1), quint32(1), qint8(9)) << true
            << QStringList{"Unexpected intValue: 9"};
        QTest::newRow("session list: not an ArgList") << "session info list" << kEntityNotArgs << false << QStringList{notArgs};
        // The inner list holds just the 16 bytes, so its first element reads well and the creation
        // time at index 1 is missing.
        QTest::newRow("session list: one element refused")
            << "session info list" << entityArgsOf(entityArgsOf(QByteArray(16, 'h'))) << false
            << QStringList{quoted("Cannot read qint64 by index 1")};

        const auto userForm = [](qint8 status) {
            return entityArgsOf(qint64(1), QStringLiteral("bob"), QString(), status, false, QByteArray(), qint64(2), qint64(3));
        };
        QTest::newRow("user: status 9 reads as Suspended") << "user" << userForm(9) << true
                                                           << QStringList{"Unexpected intValue: 9"};
        // The last element is an Int64 of nine bytes, one for the tag and eight for the value.
        // Cutting exactly nine leaves a valid list of seven elements; any other cut would damage
        // the list itself and test something else.
        QTest::newRow("user: seven elements") << "user" << userForm(0).left(userForm(0).size() - 9) << false
                                              << QStringList{quoted("Cannot read qint64 by index 7")};
        QTest::newRow("user list: an Int32 element") << "user list" << entityArgsOf(userForm(0), qint32(1)) << false
                                                     << QStringList{quoted("Cannot read QByteArray by index 1")};

        const auto roomForm = [](qint8 type) {
            return entityArgsOf(qint64(1), type, QStringLiteral("r"), QByteArray(), qint64(2), qint64(3));
        };
        // As with the user status, an unknown number falls back to the more restrictive value,
        // Private.
        QTest::newRow("room: type 5 reads as Private") << "room" << roomForm(5) << true << QStringList{"Unexpected value: 5"};
        QTest::newRow("room: not an ArgList") << "room" << kEntityNotArgs << false << QStringList{notArgs};
        // The wrapped element is a valid list with an id alone, so the first thing missing is the
        // type at index 1.
        QTest::newRow("room set: one element refused") << "room set" << entityArgsOf(entityArgsOf(qint64(1))) << false
                                                       << QStringList{quoted("Cannot read qint8 by index 1")};

        const auto pictureForm = [](auto properties) {
            return entityArgsOf(qint64(7), QByteArray("img"), properties, qint64(1), qint64(2));
        };
        // The properties element has to be a ByteArray, but its content is not checked: text that
        // is no valid properties form passes without a log line. The next row shows that the
        // element type still matters.
        QTest::newRow("picture: properties of any bytes are dropped")
            << "picture" << pictureForm(QByteArray("whatever")) << true << QStringList();
        QTest::newRow("picture: properties as String")
            << "picture" << pictureForm(QStringLiteral("p")) << false
            << QStringList{quoted("Cannot read QByteArray by index 2")};

        QTest::newRow("frame: not an ArgList, silently") << "video frame" << kEntityNotArgs << false << QStringList();
        // Even with a count of zero the original size is required, so three elements are one too
        // few.
        QTest::newRow("frame: no original size, silently")
            << "video frame" << entityArgsOf(qint32(1), false, qint32(0)) << false << QStringList();
        QTest::newRow("frame: a layer's data as String, silently")
            << "video frame" << entityArgsOf(qint32(1), false, qint32(1), QSize(1, 1), qint32(0), QStringLiteral("d"), QSize(1, 1))
            << false << QStringList();
    }
    void malformedInputs()
    {
        QFETCH(QString, readerName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QStringList, logs);
        // Guards against a misspelled name in the table: value() would return an empty
        // std::function for it, and calling that throws std::bad_function_call instead of naming
        // the row's mistake.
        QVERIFY2(entityReaders().contains(readerName), qPrintable(readerName));

        LogCapture log;
        bool targetKept = false;
        QCOMPARE(entityReaders().value(readerName)(bytes, &targetKept), ok);
        // The capture compares the complete list, so an additional line fails the row just as a
        // missing one does.
        QCOMPARE(log.texts(), logs);
        // On success the target is meant to change, or may happen to equal the sentinel, so
        // nothing is asked of it there.
        if (!ok)
            QVERIFY(targetKept);
        // Applies to accepted inputs too: replacing an unknown enum value is logged as critical,
        // the same as a refusal. The message cut of the response budget, by contrast, is a
        // warning.
        for (const LogCapture::Line& line : log.lines())
            QCOMPARE(line.type, QtCriticalMsg);
    }
};

// The .moc include has to follow the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code compiled into the same file.
KORVEL_TEST_CLASS(tst_EntitySerializers)
#include "tst_entityserializers.moc"
