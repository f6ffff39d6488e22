/*
 * Checks the value behaviour of Attachment and UserPicture: null defaults, equality, key
 * comparison, debug texts and the byte form of their properties. sample() supplies the reference
 * attachment that most checks compare against, and the _data functions feed rows to the test
 * function of the same name.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/UserPicture.h>
#include <qtaux_core/serialization/ArgMap.h>

#include <QTest>

namespace
{
// Only the three ids can be varied, so a row built with one changed argument differs from the
// default sample in that id alone. The fixed values reappear literally in attachment() and
// debugText() and must be changed together with them.
Attachment sample(qint64 attachmentId = 1, qint64 textMessageId = 2, qint64 roomId = 3)
{
    AttachmentProperties properties;
    properties.setHasThumbnail(true);
    return Attachment(attachmentId, textMessageId, roomId, AttachmentState::ReadyForDownloadFromServerToClient,
                      "report.pdf", 4096, QByteArray("\x0A\xFF", 2), properties, 100, 200);
}
}

class tst_Attachment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void attachment()
    {
        const Attachment null;
        QVERIFY(null.isNull());
        QCOMPARE(null.attachmentId(), 0);
        QCOMPARE(null.attachmentState(), AttachmentState::UploadFromClientToServerInProgress);
        // isNull() is stricter than isEmpty(): an empty but non-null string would fail here.
        QVERIFY(null.fileName().isNull());
        QVERIFY(null.fileChecksum().isNull());
        QVERIFY(!null.properties().hasThumbnail());
        QCOMPARE(null.toString(), QStringLiteral("Attachment[Null]"));

        const Attachment a = sample();
        QVERIFY(!a.isNull());
        QCOMPARE(a.textMessageId(), 2);
        QCOMPARE(a.roomId(), 3);
        QCOMPARE(a.fileSize(), 4096);
        QCOMPARE(a.fileChecksum(), QByteArray("\x0A\xFF", 2));
        QCOMPARE(a.createdUtcMillis(), 100);
        QCOMPARE(a, sample());

        // Changes a copy, so the comparison below shows two things: the last-modified time takes
        // part in equality, and the original keeps its 200 while the copy has 300.
        Attachment stamped = a;
        stamped.setLastModifiedUtcMillis(300);
        QCOMPARE(stamped.lastModifiedUtcMillis(), 300);
        QVERIFY(stamped != a);
    }

    void hasSameKeys_data()
    {
        QTest::addColumn<Attachment>("other");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << sample() << true;
        // The ids 1, 2, 3 agree while the name, size, state, checksum, properties and times
        // differ, so hasSameKeys() must look at the ids only, unlike operator==.
        QTest::newRow("other name, size, state") << Attachment(1, 2, 3, AttachmentState::Initial, "x", 1, {}, {}, 0, 0)
                                                 << true;
        QTest::newRow("other attachment id") << sample(9, 2, 3) << false;
        QTest::newRow("other message id") << sample(1, 9, 3) << false;
        // The attachment and message ids still match here, so an implementation that leaves out
        // the room id would fail on this row.
        QTest::newRow("other room id alone") << sample(1, 2, 9) << false;
    }

    void hasSameKeys()
    {
        QFETCH(Attachment, other);
        QFETCH(bool, same);
        QCOMPARE(sample().hasSameKeys(other), same);
        // Asked in both directions, since the answer must not depend on which attachment is the
        // argument.
        QCOMPARE(other.hasSameKeys(sample()), same);
    }

    void debugText()
    {
        // The checksum bytes 0x0A 0xFF must print as 0aff: lower case, with the leading zero kept.
        // The properties print their own nested text.
        QCOMPARE(sample().toString(),
                 QStringLiteral("Attachment[m_attachmentId=1, m_textMessageId=2, m_roomId=3, "
                                "m_attachmentState.name()=ReadyForDownloadFromServerToClient, m_fileName=report.pdf, "
                                "m_fileSize=4096, QString(m_fileChecksum.toHex())=0aff, "
                                "m_properties=AttachmentProperties[m_hasThumbnail=true], m_createdUtcMillis=100, "
                                "m_lastModifiedUtcMillis=200]"));
    }

    void propertiesBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hasThumbnail");
        // The value under key 1 is a number instead of a bool; although it is 1, it must not be
        // read as true.
        ArgMap mistyped;
        mistyped.insert(qint16(1), qint32(1));
        // The reverse case: a proper true, but under key 2, which must not switch the thumbnail
        // flag on.
        ArgMap otherKey;
        otherKey.insert(qint16(2), true);
        QTest::newRow("round trip true") << sample().properties().toByteArray() << true;
        QTest::newRow("round trip false") << AttachmentProperties().toByteArray() << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no ArgMap") << QByteArray("\x01\x01", 2) << false;
        QTest::newRow("mistyped") << mistyped.toByteArray() << false;
        QTest::newRow("other key only") << otherKey.toByteArray() << false;
    }

    void propertiesBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hasThumbnail);
        // Has to exist before the parse below so that it sees what the parse logs. Even the broken
        // rows expect no line: bytes that cannot be read quietly give the default, false.
        LogCapture capture;
        QCOMPARE(AttachmentProperties::fromByteArray(bytes).hasThumbnail(), hasThumbnail);
        QCOMPARE(capture.lines().size(), 0);
    }

    void userPicture()
    {
        const UserPicture null;
        QVERIFY(null.isNull());
        QCOMPARE(null.userId(), 0);
        QVERIFY(null.imageData().isNull());
        QCOMPARE(null.toString(), QStringLiteral("UserPicture[Null]"));

        // 1 MiB of image data, of which the debug text may show only the length, 1048576.
        const QByteArray image(1048576, '\x7F');
        const UserPicture picture(4, image, UserPictureProperties(), 10, 20);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.imageData(), image);
        QCOMPARE(picture.toString(), QStringLiteral("UserPicture[m_userId=4, m_imageData.length()=1048576, "
                                                    "m_properties=UserPictureProperties[], m_createdUtcMillis=10, "
                                                    "m_lastModifiedUtcMillis=20]"));
        // Only the image differs, so equality must compare the picture data and not just the ids
        // and times.
        QVERIFY(picture != UserPicture(4, "other", UserPictureProperties(), 10, 20));

        QVERIFY(UserPictureProperties().toByteArray().isEmpty());
        QCOMPARE(UserPictureProperties().toString(), QStringLiteral("UserPictureProperties[]"));
        // These properties have no content: they write zero bytes, and whatever bytes are read
        // give the same value.
        QCOMPARE(UserPictureProperties::fromByteArray("anything"), UserPictureProperties());
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included after it.
KORVEL_TEST_CLASS(tst_Attachment)
#include "tst_attachment.moc"
