// The push notification records: the entity table, the plain-text conversion, mentions, the cut
// and the three builders, on a real engine over a temporary SQLite file.

#include <test_support/TestMain.h>

#include <network_message_processor/impl/NudgePushNotifications.h>

#include <push_notification_sender/PushNotificationRecords.h>
#include <push_notification_sender/PushNotificationSender.h>
#include <push_notification_sender/PushServerId.h>
#include <push_notification_sender/impl/HtmlEntityTable.h>
#include <push_notification_sender/impl/PushNotificationText.h>

#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include "ServerFixture.h"

#include <engine/Engine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>

#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace network_message_processor_impl;

namespace
{
// Without a nickname the builders show the user name instead, which the "bob" rows rely on.
User user(qint64 userId, const QString& userName, const QString& nickname = QString())
{
    UserProperties properties;
    properties.setNickname(nickname);
    return User(userId, userName, QStringLiteral("hash"), UserStatus::Active, false, properties, 1, 1);
}

// Message id 500 and room 10 are the values that textMessageRecord() looks for in the record.
TextMessage message(qint64 authorId, TextMarkupType markup, const QString& text)
{
    return TextMessage(500, authorId, 10, 0, TextMessageType::Regular, markup, text, TextMessageProperties(), 1, 1);
}
}

// Keeps what it is given instead of sending it.
class RecordingSender : public PushNotificationSender
{
public:
    RecordingSender() : PushNotificationSender(nullptr) {}
    void sendCallPushNotification(const CallPushNotification&) override {}
    void enqueueTextMessagePushNotification(const TextMessagePushNotification&) override {}
    void sendTextMessagePushNotification(const TextMessagePushNotification&) override {}
    void sendNudgePushNotification(const NudgePushNotification& notification) override
    {
        nudges.append(notification);
    }
    QList<NudgePushNotification> nudges;
};

// init() and cleanup() run around each test function and each data row, so every row has a new
// engine over its own database file. User 7 has a nickname and user 8 has none, which covers both
// sources of a display name. The ids 70 and 99 are never created and stand for users that are
// gone.
class tst_PushNotificationRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        StorageCache* storage =
            createStorageCache(new StorageImpl(m_dir->filePath(QStringLiteral("korvel.db")), nullptr), nullptr);
        m_engine.reset(Engine::create(storage, nullptr));
        m_engine->userEngine()->createUser(user(7, QStringLiteral("ann"), QStringLiteral("Ann the First")));
        m_engine->userEngine()->createUser(user(8, QStringLiteral("bob")));
    }
    void cleanup()
    {
        // The engine goes first because its database file lies in the folder.
        m_engine.reset();
        m_dir.reset();
    }

    void entityTableMatchesHtml4()
    {
        // Python's own table serves as an independent reference, so an error in the C++ table
        // cannot hide in a copy of it here.
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import json, html.entities as h; print(json.dumps(h.name2codepoint))")});
        QVERIFY(python.waitForFinished(30000));
        QCOMPARE(python.exitCode(), 0);
        const QJsonObject reference = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        QCOMPARE(reference.size(), 252);

        const QHash<QString, QString>& table = htmlEntityTable();
        // The 252 names of the reference plus "apos", which HTML 4 does not define and which is
        // checked on its own below.
        QCOMPARE(table.size(), 253);
        for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
            // Python maps lang and rang to U+2329 and U+232A. The table under test has U+3008 and
            // U+3009 for them, so these two expectations are replaced before the comparison.
            char32_t expected = char32_t(it.value().toInt());
            if (it.key() == QLatin1String("lang"))
                expected = 0x3008;
            else if (it.key() == QLatin1String("rang"))
                expected = 0x3009;
            QVERIFY2(table.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(table.value(it.key()), QString::fromUcs4(&expected, 1));
        }
        QCOMPARE(htmlEntity(QStringLiteral("apos")), QStringLiteral("'"));
        // An unknown name gives a null string. Names are matched exactly: neither another case nor
        // a trailing semicolon is accepted.
        QVERIFY(htmlEntity(QStringLiteral("AMP")).isNull());
        QVERIFY(htmlEntity(QStringLiteral("Amp")).isNull());
        QVERIFY(htmlEntity(QStringLiteral("amp;")).isNull());
        // These two names differ only in their first letter and stand for different characters, so
        // a lookup that ignores case would break one of them.
        QCOMPARE(htmlEntity(QStringLiteral("Dagger")), QString(QChar(0x2021)));
        QCOMPARE(htmlEntity(QStringLiteral("dagger")), QString(QChar(0x2020)));
    }

    void htmlToPlainText_data()
    {
        // The rows share one rule: a tag vanishes without leaving a space, and a reference that
        // cannot be decoded stays in the text exactly as written.
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("decode");
        QTest::addColumn<QString>("text");

        QTest::newRow("paragraphs join") << "<p>a</p><p>b</p>" << true << "ab";
        QTest::newRow("named amp") << "fish &amp; chips" << true << "fish & chips";
        QTest::newRow("five basics") << "&lt;&gt;&quot;&apos;&amp;" << true << "<>\"'&";
        QTest::newRow("decimal") << "&#65;" << true << "A";
        QTest::newRow("hex lower") << "&#x41;" << true << "A";
        QTest::newRow("hex upper X") << "&#X41;" << true << "A";
        QTest::newRow("astral") << "&#x1F600;" << true << QString::fromUtf8("\xF0\x9F\x98\x80");
        // 1114111 is 0x10FFFF, the last Unicode code point. The next row is one higher and
        // therefore stays literal, as does zero.
        QTest::newRow("highest code point") << "&#1114111;" << true << QString::fromUcs4(U"\U0010FFFF", 1);
        QTest::newRow("above highest") << "&#1114112;" << true << "&#1114112;";
        QTest::newRow("zero") << "&#0;" << true << "&#0;";
        QTest::newRow("no digits") << "&#;" << true << "&#;";
        QTest::newRow("bad digit") << "&#6a;" << true << "&#6a;";
        QTest::newRow("hex without digits") << "&#x;" << true << "&#x;";
        // The number is far beyond 64 bits, so the conversion has to notice the overflow rather
        // than wrap round to some valid code point.
        QTest::newRow("huge number") << "&#99999999999999999999999;" << true << "&#99999999999999999999999;";
        QTest::newRow("unknown name") << "&bogus; x" << true << "&bogus; x";
        QTest::newRow("case matters") << "&AMP;" << true << "&AMP;";
        QTest::newRow("lang") << "&lang;&rang;" << true << QString(QChar(0x3008)) + QChar(0x3009);
        // A reference may end with the text instead of a semicolon. In the next row the ampersand
        // is followed by a space, so there is no name and it stays.
        QTest::newRow("reference to the end") << "a &amp" << true << "a &";
        QTest::newRow("lone ampersand") << "a & b" << true << "a & b";
        // An opening bracket that is never closed counts as a tag that runs to the end of the
        // text.
        QTest::newRow("lone less-than drops the rest") << "a < b and more" << true << "a ";
        QTest::newRow("tag without gap") << "x<br>y" << true << "xy";
        // Without decoding only the tags are removed, and the reference is left for the caller.
        QTest::newRow("not decoding") << "<b>&amp;</b>" << false << "&amp;";
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("only tags") << "<p></p>" << true << "";
        QTest::newRow("nbsp shy zwj") << "&nbsp;&shy;&zwj;&zwnj;" << true
                                      << QString(QChar(0xA0)) + QChar(0xAD) + QChar(0x200D) + QChar(0x200C);
    }
    void htmlToPlainText()
    {
        QFETCH(QString, html);
        QFETCH(bool, decode);
        QFETCH(QString, text);
        // The qualification is needed because inside the class the plain name would find this test
        // slot, not the function under test.
        QCOMPARE(network_message_processor_impl::htmlToPlainText(html, decode), text);
    }

    void resolveUserMentions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("resolved");

        // Two at-signs stand for one literal at-sign, and a mention needs a single one. Pairs are
        // taken from the left: in "@@@user#7!" the first two give "@" and the third starts the
        // mention, so the result is "@" + "@ann" + "!".
        QTest::newRow("one at-sign") << "Hello @user#7" << "Hello @ann";
        QTest::newRow("unknown user") << "Hello @user#70" << "Hello @unknown70";
        QTest::newRow("two at-signs stay literal") << "Hello @@user#7" << "Hello @user#7";
        QTest::newRow("three at-signs") << "@@@user#7!" << "@@ann!";
        QTest::newRow("pairs elsewhere") << "a@@b @user#8 c@@d" << "a@b @bob c@d";
        QTest::newRow("two mentions") << "@user#7,@user#8" << "@ann,@bob";
        // Twenty nines do not fit into a signed 64-bit id, so the text is left alone instead of
        // naming an unknown user.
        QTest::newRow("digits too long") << "@user#99999999999999999999" << "@user#99999999999999999999";
        QTest::newRow("user name, not display name") << "@user#7" << "@ann";
        QTest::newRow("no mention") << "plain" << "plain";
        // The digits are read as a number, so 007 finds user 7. When nobody has the id, the
        // placeholder repeats the digits as they were typed, zeros included, as the next row
        // shows.
        QTest::newRow("leading zeros") << "@user#007" << "@ann";
        QTest::newRow("unknown keeps digits as written") << "@user#0070" << "@unknown0070";
    }
    void resolveUserMentions()
    {
        QFETCH(QString, text);
        QFETCH(QString, resolved);
        QCOMPARE(network_message_processor_impl::resolveUserMentions(m_engine.get(), text), resolved);
    }

    void textMessageRecord_data()
    {
        QTest::addColumn<qint64>("authorId");
        QTest::addColumn<int>("markup");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");

        QTest::newRow("plain") << qint64(7) << int(TextMarkupType::TextPlain) << "hi @user#8" << "Ann the First"
                               << "hi @bob";
        QTest::newRow("author gone") << qint64(99) << int(TextMarkupType::TextPlain) << "hi" << "Unknown User"
                                     << "hi";
        QTest::newRow("html") << qint64(8) << int(TextMarkupType::TextHtml) << "<p>a</p><p>&amp;b</p>" << "bob"
                              << "a&b";
        // Removing the tags would leave an empty body, so the builder falls back to the text as it
        // was written.
        QTest::newRow("html of tags only keeps the text") << qint64(8) << int(TextMarkupType::TextHtml)
                                                          << "<p></p>" << "bob" << "<p></p>";
        // Both the Markdown signs and the raw HTML tag go, the ampersand stays a plain character,
        // and the line feed that ends the paragraph remains in the body.
        QTest::newRow("markdown") << qint64(8) << int(TextMarkupType::TextMarkdown) << "**bold** & <i>x</i>"
                                  << "bob" << "bold & x\n";
        // In code and LaTeX the brackets and references are the content itself, so these two kinds
        // skip the conversion.
        QTest::newRow("code unchanged") << qint64(8) << int(TextMarkupType::TextCode) << "<b>x</b>" << "bob"
                                        << "<b>x</b>";
        QTest::newRow("latex unchanged") << qint64(8) << int(TextMarkupType::TextLatex) << "&amp;" << "bob"
                                         << "&amp;";
    }
    void textMessageRecord()
    {
        QFETCH(qint64, authorId);
        QFETCH(int, markup);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, body);

        // The recipient is user 8 in every row. The record's userId is the recipient and not the
        // author, which the rows with authors 7 and 99 tell apart.
        const TextMessagePushNotification record = makeTextMessagePushNotification(
            ClientType::Android, m_engine.get(), QStringLiteral("token"),
            message(authorId, TextMarkupType::fromInt(markup), text), 8, true, QByteArray(32, 'k'));
        QCOMPARE(record.title, title);
        QCOMPARE(record.body, body);
        QCOMPARE(record.clientType, ClientType::Android);
        QCOMPARE(record.clientDeviceToken, QStringLiteral("token"));
        QCOMPARE(record.badge, 0);
        QCOMPARE(record.userId, 8);
        QCOMPARE(record.roomId, 10);
        QCOMPARE(record.textMessageId, 500);
        QVERIFY(record.isClientSignedByProductionCertificate);
        QCOMPARE(record.pushNotificationEncryptionKey, QByteArray(32, 'k'));
        QCOMPARE(record.serverId, PushServerId::of(m_engine.get()));
    }

    void bodyIsCutBeforeMentions()
    {
        // The mention takes places 251 to 257, so a cut at 256 units removes just its digit. Were
        // mentions resolved before the cut, the body would hold "@ann" followed by two y.
        const QString text = QString(250, u'x') + QStringLiteral("@user#7") + QString(43, u'y');
        QCOMPARE(text.size(), 300);
        const TextMessagePushNotification record = makeTextMessagePushNotification(
            ClientType::iOS, m_engine.get(), QString(), message(8, TextMarkupType::TextPlain, text), 7, false, {});
        // The cut leaves "@user#" without digits: no mention is left to resolve.
        QCOMPARE(record.body, QString(250, u'x') + QStringLiteral("@user#"));

        const QString plain(300, u'z');
        QCOMPARE(cutPushNotificationBody(plain).size(), 256);
        // A pair across the cut stays whole, one unit shorter.
        const QString astral = QString(255, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("b");
        // The emoji takes two UTF-16 units, the 256th and the 257th. A plain cut would leave half
        // of it, so the result is 255 units long.
        QCOMPARE(cutPushNotificationBody(astral), QString(255, u'a'));
    }

    void nudgeAndCallRecords()
    {
        // The nudge takes its server id from the caller and keeps it as given, while the call and
        // text records read it from the engine. Its userId is the one who nudges.
        const NudgePushNotification nudge = makeNudgePushNotification(
            ClientType::iOS, m_engine.get(), QStringLiteral("t"), QByteArray("sid"), 7, 10, true, QByteArray("k"));
        QCOMPARE(nudge.title, QStringLiteral("Ann the First"));
        QCOMPARE(nudge.body, QStringLiteral("Ann the First is calling you"));
        QCOMPARE(nudge.userId, 7);
        QCOMPARE(nudge.roomId, 10);
        QCOMPARE(nudge.serverId, QByteArray("sid"));
        const NudgePushNotification ghostNudge =
            makeNudgePushNotification(ClientType::iOS, m_engine.get(), QStringLiteral("t"), {}, 99, 10, true, {});
        QCOMPARE(ghostNudge.body, QStringLiteral("Unknown User is calling you"));

        const CallPushNotification call = makeCallPushNotification(
            ClientType::Android, m_engine.get(), QStringLiteral("t"), QByteArray(16, 'c'), 10, 8, 7, false, {});
        QCOMPARE(call.callerUserName, QStringLiteral("bob"));
        QCOMPARE(call.callerUserId, 8);
        QCOMPARE(call.calleeUserId, 7);
        QCOMPARE(call.callId, QByteArray(16, 'c'));
        QCOMPARE(call.serverId, PushServerId::of(m_engine.get()));
        // A caller who no longer exists leaves the name empty. This differs from the nudge above,
        // which puts "Unknown User" in its text.
        const CallPushNotification ghostCall = makeCallPushNotification(
            ClientType::Android, m_engine.get(), QStringLiteral("t"), QByteArray(16, 'c'), 10, 99, 7, false, {});
        QVERIFY(ghostCall.callerUserName.isEmpty());
    }

    void nudgesGoToTargetsWithADeviceToken()
    {
        ServerFixture fixture;
        QVERIFY(fixture.isValid());
        for (qint64 userId : {1, 2, 3, 4})
            fixture.addUser(userId);
        // User 4 exists but is left out of the room. User 3 is in it but has only desktop sessions
        // without a device token, and user 2 has one session of each kind.
        fixture.addRoom(10, {1, 2, 3});
        fixture.createSession(2, ClientType::Android, QStringLiteral("android-2"));
        fixture.createSession(2, ClientType::Windows);
        fixture.createSession(3, ClientType::Windows);
        fixture.createSession(3, ClientType::LinuxDesktop);
        fixture.createSession(1, ClientType::iOS, QStringLiteral("ios-1"));
        // Not a member of the room.
        fixture.createSession(4, ClientType::Android, QStringLiteral("android-4"));

        RecordingSender sender;
        // User 1 nudges 2, 3 and 4 in room 10. Only one session passes: 3 has no device token, 4
        // is not a member, and 1 is not among the targets, so his iOS session gets nothing.
        sendNudgePushNotifications(fixture.sessions(), fixture.engine(), &sender, 10, 1, {2, 3, 4});
        QCOMPARE(sender.nudges.size(), 1);
        const NudgePushNotification& nudge = sender.nudges.first();
        QCOMPARE(nudge.clientType, ClientType::Android);
        QCOMPARE(nudge.clientDeviceToken, QStringLiteral("android-2"));
        QCOMPARE(nudge.title, QStringLiteral("user1"));
        QCOMPARE(nudge.body, QStringLiteral("user1 is calling you"));
        QCOMPARE(nudge.userId, 1);
        QCOMPARE(nudge.roomId, 10);
        QCOMPARE(nudge.serverId, PushServerId::of(fixture.engine()));

        // A sender who names himself gets it on his own mobile sessions too.
        sender.nudges.clear();
        sendNudgePushNotifications(fixture.sessions(), fixture.engine(), &sender, 10, 1, {1, 2});
        QStringList tokens;
        for (const NudgePushNotification& each : sender.nudges)
            tokens.append(each.clientDeviceToken);
        // Sorted because the order in which sessions are visited is not part of what is checked.
        tokens.sort();
        QCOMPARE(tokens, QStringList({QStringLiteral("android-2"), QStringLiteral("ios-1")}));
    }

    void serverIdIsKeptInTheStorageFolder()
    {
        // Asking for the id is enough to create the file. The 16 bytes are stored raw, without any
        // encoding, so the content can be compared directly.
        const QByteArray id = PushServerId::of(m_engine.get());
        QCOMPARE(id.size(), 16);
        QFile file(m_dir->filePath(QStringLiteral("push_server_id")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), id);
        // The file must be closed to the group and to others, so no bit of this mask may be set.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(file.permissions() & others, QFileDevice::Permissions());
        QVERIFY(file.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

        // A folder whose file was damaged gets a new id, with a warning.
        QTemporaryDir other;
        QFile damaged(other.filePath(QStringLiteral("push_server_id")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("short");
        damaged.close();
        // The expected warning has to be announced before the call that logs it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not hold 16 bytes")));
        const QByteArray fresh = PushServerId::ofFolder(other.path());
        QCOMPARE(fresh.size(), 16);
        // Opened a second time to show that the new id replaced the five damaged bytes on disk and
        // was not just returned.
        QVERIFY(damaged.open(QIODevice::ReadOnly));
        QCOMPARE(damaged.readAll(), fresh);
    }

private:
    // Declared before the engine, so it is destroyed after it even when cleanup() did not run.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Engine> m_engine;
};

KORVEL_TEST_CLASS(tst_PushNotificationRecords)
#include "tst_pushnotificationrecords.moc"
