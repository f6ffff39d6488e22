#include <persistent_data_entities/ServerProperty.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

namespace
{
const QString propertySmtpPassword = QStringLiteral("smtp-Pa55word-91c2");

SmtpServerOptions smtp()
{
    return SmtpServerOptions(QStringLiteral("smtp.example.org"), 465, QStringLiteral("mailer"), propertySmtpPassword,
                             QStringLiteral("noreply@example.org"), QStringLiteral("Korvel"), true, false);
}

GlobalPermissions onlyPublicRoomCreationDenied()
{
    GlobalPermissions permissions;
    permissions.setState(2, PermissionState::Denied); // canCreatePublicRoom
    return permissions;
}

ServerPropertyType typeOutsideTheTable()
{
    return ServerPropertyType(static_cast<ServerPropertyType::Value>(5));
}
}

class tst_ServerProperty : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nullProperty()
    {
        const ServerProperty property;
        QVERIFY(property.isNull());
        QCOMPARE(property.type(), ServerPropertyType(ServerPropertyType::Undefined));
        QVERIFY(property.data().isEmpty());
        QCOMPARE(property.toString(), QStringLiteral("ServerProperty[Null]"));
        QCOMPARE(ServerProperty::fromTypeAndData(ServerPropertyType::Undefined, QByteArray("whatever")), property);
    }

    void factories_data()
    {
        QTest::addColumn<ServerProperty>("property");
        QTest::addColumn<ServerPropertyType>("type");
        QTest::addColumn<QByteArray>("data");

        QTest::newRow("global") << ServerProperty::fromBasicGlobalPermissions(onlyPublicRoomCreationDenied())
                                << ServerPropertyType(ServerPropertyType::BasicGlobalPermissions)
                                << onlyPublicRoomCreationDenied().toByteArray();
        QTest::newRow("public rooms") << ServerProperty::fromBasicPublicRoomPermissions(RoomPermissions::allDenied())
                                      << ServerPropertyType(ServerPropertyType::BasicPublicRoomPermissions)
                                      << RoomPermissions::allDenied().toByteArray();
        QTest::newRow("private rooms") << ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions())
                                       << ServerPropertyType(ServerPropertyType::BasicPrivateRoomPermissions)
                                       << RoomPermissions().toByteArray();
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(4, -1, QByteArray(20, 'd')));
        QTest::newRow("tokens") << ServerProperty::fromWebApiAccessTokens(tokens)
                                << ServerPropertyType(ServerPropertyType::WebApiAccessTokens) << tokens.toByteArray();
        QTest::newRow("smtp") << ServerProperty::fromSmtpServerOptions(smtp())
                              << ServerPropertyType(ServerPropertyType::SmtpServerOptions) << smtp().toByteArray();
        QTest::newRow("push") << ServerProperty::fromPushNotificationOptions(PushNotificationOptions(true))
                              << ServerPropertyType(ServerPropertyType::PushNotificationOptions)
                              << PushNotificationOptions(true).toByteArray();
        QTest::newRow("ssl") << ServerProperty::fromServerSslOptions(ServerSslOptions())
                             << ServerPropertyType(ServerPropertyType::ServerSslOptions)
                             << ServerSslOptions().toByteArray();
        QTest::newRow("registration")
            << ServerProperty::fromUserSelfRegistrationOptions(UserSelfRegistrationOptions(true, false))
            << ServerPropertyType(ServerPropertyType::UserSelfRegistrationOptions)
            << UserSelfRegistrationOptions(true, false).toByteArray();
        QTest::newRow("null directory is zero bytes")
            << ServerProperty::fromDirectoryServerOptions(DirectoryServerOptions())
            << ServerPropertyType(ServerPropertyType::DirectoryServerOptions) << QByteArray();
        QTest::newRow("null self-signed is zero bytes")
            << ServerProperty::fromSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions())
            << ServerPropertyType(ServerPropertyType::SelfSignedSslCertificateOptions) << QByteArray();
    }
    void factories()
    {
        QFETCH(ServerProperty, property);
        QFETCH(ServerPropertyType, type);
        QFETCH(QByteArray, data);
        QVERIFY(!property.isNull());
        QCOMPARE(property.type(), type);
        QCOMPARE(property.data(), data);
        LogCapture log;
        QCOMPARE(ServerProperty::fromTypeAndData(type, data), property);
        QCOMPARE(log.texts(), QStringList());
    }

    void fromTypeAndDataNormalises()
    {
        ArgList extra;
        ArgList::fromByteArray(smtp().toByteArray(), &extra);
        extra.append(QStringLiteral("ninth"));
        QCOMPARE(ServerProperty::fromTypeAndData(ServerPropertyType::SmtpServerOptions, extra.toByteArray()).data(),
                 smtp().toByteArray());

        QTest::ignoreMessage(QtCriticalMsg, "\"Cannot create ArgList from QByteArray\"");
        const ServerProperty damaged =
            ServerProperty::fromTypeAndData(ServerPropertyType::SmtpServerOptions, QByteArray::fromHex("ff"));
        QVERIFY(!damaged.isNull());
        QCOMPARE(damaged.type(), ServerPropertyType(ServerPropertyType::SmtpServerOptions));
        QCOMPARE(damaged.data(), SmtpServerOptions().toByteArray());
        QCOMPARE(damaged.toSmtpServerOptions().smtpServerPort(), quint16(0));
        QVERIFY(!damaged.toSmtpServerOptions().isNull());
    }

    void emptyDirectoryData()
    {
        LogCapture log;
        const ServerProperty property = ServerProperty::fromTypeAndData(ServerPropertyType::DirectoryServerOptions, {});
        QVERIFY(!property.isNull());
        QVERIFY(property.data().isEmpty());
        QVERIFY(property.toDirectoryServerOptions().isNull());
        QCOMPARE(log.texts(), QStringList());
    }

    void typeOutsideTheTableIsLogged()
    {
        LogCapture log;
        QCOMPARE(ServerProperty::fromTypeAndData(typeOutsideTheTable(), QByteArray("x")), ServerProperty());
        QCOMPARE(log.texts(), (QStringList{"Unexpected m_value: \"5\"", "Unhandled: \"5\""}));
    }

    void optionAccessorsOfAnotherTypeGiveNullRecords()
    {
        LogCapture log;
        const ServerProperty push = ServerProperty::fromPushNotificationOptions(PushNotificationOptions(true));
        QVERIFY(push.toSmtpServerOptions().isNull());
        QCOMPARE(push.toSmtpServerOptions().smtpServerPort(), quint16(0)); // not the 587 default
        QVERIFY(push.toDirectoryServerOptions().isNull());
        QVERIFY(push.toServerSslOptions().isNull());
        QVERIFY(push.toUserSelfRegistrationOptions().isNull());
        QVERIFY(push.toSelfSignedSslCertificateOptions().isNull());
        QCOMPARE(push.toWebApiAccessTokens().size(), 0);
        QVERIFY(ServerProperty().toPushNotificationOptions().isNull());
        QCOMPARE(push.toPushNotificationOptions(), PushNotificationOptions(true));
        QCOMPARE(ServerProperty::fromSmtpServerOptions(smtp()).toSmtpServerOptions(), smtp());
        QCOMPARE(log.texts(), QStringList());
    }

    void basicGlobalPermissions_data()
    {
        QTest::addColumn<ServerProperty>("property");
        QTest::addColumn<GlobalPermissions>("expected");

        GlobalPermissions denied = GlobalPermissions::allGranted();
        denied.setState(2, PermissionState::Denied);
        QTest::newRow("stored Denied, the rest Granted")
            << ServerProperty::fromBasicGlobalPermissions(onlyPublicRoomCreationDenied()) << denied;
        QTest::newRow("null property") << ServerProperty() << GlobalPermissions::allGranted();
        QTest::newRow("property of another type") << ServerProperty::fromSmtpServerOptions(smtp())
                                                  << GlobalPermissions::allGranted();
        QTest::newRow("all Inherited stored") << ServerProperty::fromBasicGlobalPermissions(GlobalPermissions())
                                              << GlobalPermissions::allGranted();
        QTest::newRow("old two-switch form") << ServerProperty::fromTypeAndData(ServerPropertyType::BasicGlobalPermissions, [] {
            ArgList args;
            args.append(false);
            args.append(true);
            return args.toByteArray();
        }()) << [] {
            GlobalPermissions p = GlobalPermissions::allGranted();
            p.setState(1, PermissionState::Denied);
            return p;
        }();
    }
    void basicGlobalPermissions()
    {
        QFETCH(ServerProperty, property);
        QFETCH(GlobalPermissions, expected);
        QCOMPARE(property.toBasicGlobalPermissions(), expected);
    }

    void damagedPermissionBytesFailClosed()
    {
        LogCapture log;
        const ServerProperty global =
            ServerProperty::fromTypeAndData(ServerPropertyType::BasicGlobalPermissions, QByteArray::fromHex("ff"));
        QCOMPARE(global.toBasicGlobalPermissions(), GlobalPermissions::allDenied());
        const ServerProperty room =
            ServerProperty::fromTypeAndData(ServerPropertyType::BasicPublicRoomPermissions, QByteArray::fromHex("ff"));
        QCOMPARE(room.toBasicPublicRoomPermissions(), RoomPermissions::allDenied());
        QVERIFY(!log.texts().isEmpty());
        for (const LogCapture::Line& line : log.lines())
            QCOMPARE(line.type, QtCriticalMsg);
        // Nothing stored is still the all-Granted product default.
        QCOMPARE(ServerProperty::fromTypeAndData(ServerPropertyType::BasicPublicRoomPermissions, QByteArray())
                     .toBasicPublicRoomPermissions(),
                 RoomPermissions::allGranted());
    }

    void basicRoomPermissions()
    {
        RoomPermissions stored;
        stored.setState(22, PermissionState::Denied); // uiCanSeeRoomSidebar
        RoomPermissions expected = RoomPermissions::allGranted();
        expected.setState(22, PermissionState::Denied);
        const ServerProperty publicRooms = ServerProperty::fromBasicPublicRoomPermissions(stored);
        QCOMPARE(publicRooms.toBasicPublicRoomPermissions(), expected);
        QCOMPARE(publicRooms.toBasicPrivateRoomPermissions(), RoomPermissions::allGranted());
        const ServerProperty privateRooms = ServerProperty::fromBasicPrivateRoomPermissions(stored);
        QCOMPARE(privateRooms.toBasicPrivateRoomPermissions(), expected);
        QCOMPARE(privateRooms.toBasicPublicRoomPermissions(), RoomPermissions::allGranted());
        QCOMPARE(ServerProperty().toBasicPrivateRoomPermissions(), RoomPermissions::allGranted());
    }

    void tokens()
    {
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(4, -1, QByteArray(20, 'd')));
        const ServerProperty property = ServerProperty::fromWebApiAccessTokens(tokens);
        QCOMPARE(property.toWebApiAccessTokens(), tokens);
        QCOMPARE(property.toWebApiAccessTokens().userIdByToken(QByteArray(20, 'd')), qint64(4));
    }

    void toString_data()
    {
        QTest::addColumn<ServerProperty>("property");
        QTest::addColumn<QString>("text");

        QTest::newRow("push") << ServerProperty::fromPushNotificationOptions(PushNotificationOptions(true))
                              << "ServerProperty[m_type=PushNotificationOptions, "
                                 "toPushNotificationOptions()=PushNotificationOptions[m_isPushNotificationsEnabled=true]]";
        QTest::newRow("tokens") << ServerProperty::fromWebApiAccessTokens(WebApiAccessTokens())
                                << "ServerProperty[m_type=WebApiAccessTokens, "
                                   "toWebApiAccessTokens()=WebApiAccessTokens[m_userIdToTokenMap.size()=0]]";
        QTest::newRow("global") << ServerProperty() << "ServerProperty[Null]";
        QTest::newRow("global permissions")
            << ServerProperty::fromBasicGlobalPermissions(GlobalPermissions())
            << QStringLiteral("ServerProperty[m_type=BasicGlobalPermissions, toBasicGlobalPermissions()=%1]")
                   .arg(GlobalPermissions::allGranted().toString());
        QTest::newRow("private rooms")
            << ServerProperty::fromBasicPrivateRoomPermissions(RoomPermissions())
            << QStringLiteral("ServerProperty[m_type=BasicPrivateRoomPermissions, toBasicPrivateRoomPermissions()=%1]")
                   .arg(RoomPermissions::allGranted().toString());
        QTest::newRow("null directory")
            << ServerProperty::fromDirectoryServerOptions(DirectoryServerOptions())
            << "ServerProperty[m_type=DirectoryServerOptions, toDirectoryServerOptions()=DirectoryServerOptions[Null]]";
    }
    void toString()
    {
        QFETCH(ServerProperty, property);
        QFETCH(QString, text);
        QCOMPARE(property.toString(), text);
    }

    void toStringHoldsNoSecret()
    {
        const QList<ServerProperty> properties{
            ServerProperty::fromSmtpServerOptions(smtp()),
            ServerProperty::fromServerSslOptions(ServerSslOptions(true, QStringLiteral("CERT"), QStringLiteral("KEYPEM-x1"),
                                                                  QStringLiteral("PHRASE-x2"))),
            ServerProperty::fromDirectoryServerOptions(
                DirectoryServerOptions(true, HostPort(QStringLiteral("h"), 1), true, QStringLiteral("dn"),
                                       QStringLiteral("DIRPASS-x3"), QString(), QString(), false, 1,
                                       DirectoryFieldMapping())),
            ServerProperty::fromSelfSignedSslCertificateOptions(
                SelfSignedSslCertificateOptions(QByteArray("CERT"), QByteArray("SELFKEY-x4"))),
            ServerProperty::fromWebApiAccessTokens([] {
                WebApiAccessTokens tokens;
                tokens.insert(WebApiAccessToken(1, -1, QByteArray("TOKEN-x5")));
                return tokens;
            }()),
        };
        for (const ServerProperty& property : properties) {
            const QString text = property.toString();
            for (const char* secret : {"smtp-Pa55word", "KEYPEM", "PHRASE", "DIRPASS", "SELFKEY", "TOKEN-x5"})
                QVERIFY2(!text.contains(QLatin1String(secret)), qPrintable(text));
        }
    }

    void equality()
    {
        QCOMPARE(ServerProperty::fromSmtpServerOptions(smtp()), ServerProperty::fromSmtpServerOptions(smtp()));
        QVERIFY(ServerProperty::fromSmtpServerOptions(smtp()) != ServerProperty::fromSmtpServerOptions(SmtpServerOptions()));
        QVERIFY(ServerProperty::fromDirectoryServerOptions(DirectoryServerOptions())
                != ServerProperty::fromSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions()));
        QVERIFY(ServerProperty::fromDirectoryServerOptions(DirectoryServerOptions()) != ServerProperty());
    }
};

KORVEL_TEST_CLASS(tst_ServerProperty)
#include "tst_serverproperty.moc"
