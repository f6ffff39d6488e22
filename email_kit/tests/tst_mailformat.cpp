// What the SMTP client reads and writes without a network: reply lines, the MIME content of a
// mail, the error names, attachments, and the unsent-mail backup file.

#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>

#include <email_kit/SmtpClientError.h>
#include <email_kit/impl/MailBackup.h>
#include <email_kit/impl/MailContent.h>
#include <email_kit/impl/SmtpLineReader.h>

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace email_kit_impl;

namespace
{
// The backup file's elements, written by hand: tag, little-endian 32-bit length, payload.
QByteArray element(char tag, const QByteArray& payload)
{
    // Builds one element by hand, so the expected bytes do not depend on the code under test. The
    // loop emits the lowest byte of the length first: a payload of 300 bytes, 0x12c, gets the
    // length bytes 2c 01 00 00. Tag and length add five bytes to the payload.
    QByteArray bytes(1, tag);
    const quint32 size = quint32(payload.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes += char((size >> shift) & 0xff);
    return bytes + payload;
}
QByteArray text(const QString& value)
{
    // The length counts UTF-8 bytes, not characters: "Dörte" has five characters but a length of
    // 6.
    return element(26, value.toUtf8());
}
QByteArray list(const QByteArray& elements)
{
    // The payload is the finished elements joined together, so the length is their size in bytes
    // and not their number.
    return element(22, elements);
}
QByteArray int8(qint8 value)
{
    // The one element here without a length: the tag 2 is followed directly by the value, two
    // bytes in total.
    return QByteArray(1, 2) + char(value);
}

PendingMail pending(const MailMessage& mail, const QString& tag = QString())
{
    // Shortens the tests' calls; the tag is given where a test wants to show what becomes of it in
    // the backup.
    return PendingMail(mail, tag);
}

MailMessage firstMail()
{
    // The plain case: one recipient, no attachment, and a name, subject and body that are not
    // empty.
    return MailMessage(MailAddress("a@x", "A"), {MailAddress("b@x", "B")}, "S", "hi", MailBodyFormat::PlainText);
}

MailMessage secondMail()
{
    // Gathers the unusual values in one mail: an empty sender name and subject, two recipients, a
    // name outside ASCII, and HTML.
    MailMessage mail(MailAddress("c@x", ""), {MailAddress("d@x", "Dörte"), MailAddress("e@x", "")}, "", "<p>",
                     MailBodyFormat::Html);
    mail.addAttachment(MailAttachment("xyz", "n.txt", "text/plain"));
    // Without data this attachment is null and loses its name and type, yet it keeps its place in
    // the list. The expected bytes therefore hold three empty fields for it.
    mail.addAttachment(MailAttachment({}, "empty.txt", "text/plain"));
    return mail;
}

// The file is one list element per mail, with nothing around them. The fields of a mail are sender
// address, sender name, recipients, subject, body, format and attachments. An attachment is
// written as type, name, data, the reverse of the constructor's argument order. Mail tags do not
// appear.
const QByteArray kTwoMailsBytes =
    list(text("a@x") + text("A") + list(list(text("b@x") + text("B"))) + text("S") + text("hi") + int8(0) + list({}))
    + list(text("c@x") + text("") + list(list(text("d@x") + text("Dörte")) + list(text("e@x") + text(""))) + text("")
           + text("<p>") + int8(1)
           + list(list(text("text/plain") + text("n.txt") + element(24, "xyz"))
                  + list(text("") + text("") + element(24, {}))));
}

// Calls the reading and writing code directly and compares exact bytes or texts. Qt Test runs a
// function once for each row of the function with the same name plus "_data". The class is
// declared in a source file, so its moc output has to be included at the end.
class tst_MailFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replyLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // One line per reply line: code, "last" or "more", keyword, text.
        QTest::newRow("extension with parameter") << QByteArray("250-SIZE 35882577\r\n")
                                                  << QStringList{"250 more [SIZE] [35882577]"};
        QTest::newRow("last line") << QByteArray("250 OK\r\n") << QStringList{"250 last [OK] []"};
        QTest::newRow("code alone") << QByteArray("250\r\n") << QStringList{"250 last [] []"};
        QTest::newRow("text after the first blank") << QByteArray("220 smtp.x ESMTP ready\r\n")
                                                    << QStringList{"220 last [smtp.x] [ESMTP ready]"};
        QTest::newRow("tab ends the keyword") << QByteArray("250-AUTH\tPLAIN LOGIN\r\n")
                                              << QStringList{"250 more [AUTH] [PLAIN LOGIN]"};
        QTest::newRow("Latin-1 text") << QByteArray("250 OK caf\xe9\r\n") << QStringList{"250 last [OK] [café]"};
        // The two accepted limits; the rows for 150 and 600 further down lie outside them.
        QTest::newRow("lowest and highest code") << QByteArray("200 a\r\n599 b\r\n")
                                                 << QStringList{"200 last [a] []", "599 last [b] []"};
        QTest::newRow("several in one read") << QByteArray("250-peer\r\n250-AUTH PLAIN\r\n250 STARTTLS\r\n")
                                             << QStringList{"250 more [peer] []", "250 more [AUTH] [PLAIN]",
                                                            "250 last [STARTTLS] []"};
        // From here to "no line end yet" the reader must report nothing. The rows break one part
        // of the form each: the keyword after a dash, the range of the code, its three digits, the
        // separator, the length, or the line end.
        QTest::newRow("dash without keyword") << QByteArray("250-\r\n") << QStringList{};
        QTest::newRow("code 150") << QByteArray("150 go on\r\n") << QStringList{};
        QTest::newRow("code 600") << QByteArray("600 x\r\n") << QStringList{};
        QTest::newRow("no digits") << QByteArray("OK 250\r\n") << QStringList{};
        // A number parser would accept "+25" as three characters with the value 25, so the sign
        // gets a row of its own.
        QTest::newRow("signed code") << QByteArray("+25 x\r\n") << QStringList{};
        QTest::newRow("other separator") << QByteArray("250_OK\r\n") << QStringList{};
        QTest::newRow("too short") << QByteArray("25\r\n\r\n") << QStringList{};
        QTest::newRow("no line end yet") << QByteArray("250 OK") << QStringList{};
        // The reader has to recover after a bad line. The "1" ends in a bare LF; if that did not
        // end the line, "354 b" would be swallowed with it and the second result would be lacking.
        QTest::newRow("bad lines between good ones") << QByteArray("xyz\r\n250 a\r\n1\n354 b\r\n")
                                                     << QStringList{"250 last [a] []", "354 last [b] []"};
    }

    void replyLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QBuffer device;
        device.setData(bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        auto* reader = new SmtpLineReader(&device, &device);
        QStringList read;
        // The lambda turns each parsed line into one string, so that a failed comparison shows
        // code, position, keyword and text together.
        connect(reader, &SmtpLineReader::ready, this, [&](const SmtpLine& line) {
            QVERIFY(line.isValid);
            // Keyword and text go into one arg() call, so a "%" sequence inside the keyword is not
            // taken for a placeholder when the text is filled in.
            read.append(QStringLiteral("%1 %2 [%3] [%4]")
                            .arg(line.code)
                            .arg(line.isLast ? "last" : "more")
                            .arg(line.keyword, line.text));
        });
        // QBuffer does not announce data it already held when it was opened, so the signal is
        // raised by hand. The result is compared straight afterwards, which means the reader has
        // to deliver its lines within this emission.
        Q_EMIT device.readyRead();
        QCOMPARE(read, lines);
        QVERIFY(!SmtpLine().isValid);
    }

    void contentOfAMailWithAttachment()
    {
        // The body has a line that starts with a dot and a line that is just a dot. Both must get
        // a second dot, since a lone dot ends the content in SMTP. The body also lacks a final
        // line end, which the builder has to add before the boundary.
        MailMessage mail(MailAddress("noreply@korvel.test", "Korvel"), {MailAddress("a@x", "Ann"), MailAddress("b@x", "")},
                         "Report", ".start\r\nline\r\n.\r\nend", MailBodyFormat::Html);
        // Sixty bytes make 80 base64 characters, just over the line length of 76. The first 57
        // bytes fill one line and the last three give "OTo7" on the second, which shows the
        // wrapping.
        QByteArray data;
        for (int i = 0; i < 60; ++i)
            data += char(i);
        // The empty type must come out as application/octet-stream.
        mail.addAttachment(MailAttachment(data, "report.bin", ""));
        // An attachment without data gets no part in the message, so its name must not appear in
        // the expected text.
        mail.addAttachment(MailAttachment("", "left-out.txt", "text/plain"));
        const QDateTime date(QDate(2026, 12, 1), QTime(9, 5, 7), QTimeZone(3600));
        const QString boundary = "0123456789abcdef0123456789abcdef";

        // Date and boundary are passed in, which makes the whole message predictable. In the
        // literal, "\?" keeps two question marks and an equals sign from being read as a trigraph;
        // the text itself has no backslash. The second recipient has no name and still gets an
        // encoded word, an empty one.
        QCOMPARE(buildMailContent(mail, date, boundary),
                 QByteArray("From: =?UTF-8?B?S29ydmVs?= <noreply@korvel.test>\r\n"
                            "To: =?UTF-8?B?QW5u?= <a@x>, =?UTF-8?B?\?= <b@x>\r\n"
                            "Date: Tue, 1 Dec 2026 09:05:07 +0100\r\n"
                            "Subject: =?UTF-8?B?UmVwb3J0?=\r\n"
                            "MIME-Version: 1.0\r\n"
                            "Content-Type: multipart/mixed; boundary=0123456789abcdef0123456789abcdef\r\n"
                            "Content-Transfer-Encoding: 8bit\r\n"
                            "\r\n"
                            "--0123456789abcdef0123456789abcdef\r\n"
                            "Content-Disposition: inline\r\n"
                            "Content-Type: text/html; charset=UTF-8\r\n"
                            "Content-Transfer-Encoding: 8bit\r\n"
                            "\r\n"
                            "..start\r\n"
                            "line\r\n"
                            "..\r\n"
                            "end\r\n"
                            "--0123456789abcdef0123456789abcdef\r\n"
                            "Content-Disposition: attachment; filename=\"=?UTF-8?B?cmVwb3J0LmJpbg==?=\"\r\n"
                            "Content-Type: application/octet-stream\r\n"
                            "Content-Transfer-Encoding: base64\r\n"
                            "\r\n"
                            "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\r\n"
                            "OTo7\r\n"
                            "--0123456789abcdef0123456789abcdef--\r\n"
                            ".\r\n"));
    }

    void contentWithoutAttachments()
    {
        // The format 7 is no named value and must be treated as plain text. The percent signs and
        // "%1" in the body must come through unchanged, which would fail if the body were used as
        // a pattern for QString::arg().
        MailMessage mail(MailAddress("a@x", ""), {MailAddress("b@x", "B")}, "", "50% %1 done", MailBodyFormat(7));
        const QDateTime date(QDate(2026, 1, 9), QTime(23, 0, 0), QTimeZone(0));
        // Without attachments there is no multipart wrapper, so the boundary that is passed in
        // appears nowhere.
        QCOMPARE(buildMailContent(mail, date, "unused"),
                 QByteArray("From: =?UTF-8?B?\?= <a@x>\r\n"
                            "To: =?UTF-8?B?Qg==?= <b@x>\r\n"
                            "Date: Fri, 9 Jan 2026 23:00:00 +0000\r\n"
                            "Subject: =?UTF-8?B?\?=\r\n"
                            "MIME-Version: 1.0\r\n"
                            "Content-Type: text/plain; charset=UTF-8\r\n"
                            "Content-Transfer-Encoding: 8bit\r\n"
                            "\r\n"
                            "50% %1 done\r\n"
                            ".\r\n"));

        // Only a null attachment: multipart all the same, without an attachment part.
        mail.addAttachment(MailAttachment());
        const QByteArray multipart = buildMailContent(mail, date, "b0");
        QVERIFY(multipart.contains("Content-Type: multipart/mixed; boundary=b0\r\n"));
        // The closing boundary follows the body part directly, and the lone dot that ends the
        // content comes last.
        QVERIFY(multipart.endsWith("50% %1 done\r\n--b0--\r\n.\r\n"));
        QVERIFY(!multipart.contains("attachment"));

        // Thirty-two lowercase hex digits can stand in the header without quotes.
        QVERIFY(QRegularExpression("^[0-9a-f]{32}$").match(newMailBoundary()).hasMatch());
        // Two calls must differ, so a constant or a value fixed once per run would fail here.
        QVERIFY(newMailBoundary() != newMailBoundary());
    }

    void dateText_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC") << 0 << "Sat, 31 Oct 2026 07:08:09 +0000";
        QTest::newRow("one hour east") << 3600 << "Sat, 31 Oct 2026 07:08:09 +0100";
        // The sign applies to hours and minutes together: -19800 seconds is five and a half hours
        // west and must print as -0530, not as -0630 or -0570.
        QTest::newRow("west, half hour") << -(5 * 3600 + 30 * 60) << "Sat, 31 Oct 2026 07:08:09 -0530";
        QTest::newRow("fourteen hours east") << 14 * 3600 << "Sat, 31 Oct 2026 07:08:09 +1400";
    }

    void dateText()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(QString, expected);
        // The date is built in the zone itself, so the clock time stays 07:08:09 in each row and
        // just the offset changes. The hour 7 also shows the leading zero.
        QCOMPARE(mailDateText(QDateTime(QDate(2026, 10, 31), QTime(7, 8, 9), QTimeZone(offsetSeconds))), expected);
        // "Ä" is the two bytes c3 84 in UTF-8, which give "w4Q=" in base64.
        QCOMPARE(encodedWord("Ä"), QStringLiteral("=?UTF-8?B?w4Q=?="));
    }

    void errorNames_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("0") << 0 << "NoError" << "";
        QTest::newRow("1") << 1 << "ConnectionError" << "Connection to SMTP server failed";
        QTest::newRow("2") << 2 << "AuthError" << "Authentication to SMTP server failed";
        QTest::newRow("3") << 3 << "SmtpServerError" << "SMTP server internal error occurred";
        QTest::newRow("4") << 4 << "InconsistentStateError" << "Inconsistent state error";
        // A number outside the named errors must still give a usable name and description that
        // show the value, and it is logged as critical.
        QTest::newRow("7") << 7 << "Unknown(7)" << "Unhandled case: 7";
    }

    void errorNames()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QString, description);
        const SmtpClientError error(value);
        // ignoreMessage() covers one message and fails the test if that message never comes. It is
        // armed once for name() and description() together, and again below for the debug output.
        if (value > 4)
            QTest::ignoreMessage(QtCriticalMsg, "Unexpected SmtpClientError::m_value: 7");
        QCOMPARE(error.name(), name);
        QCOMPARE(error.description(), description);
        if (value > 4)
            QTest::ignoreMessage(QtCriticalMsg, "Unexpected SmtpClientError::m_value: 7");
        QString debugText;
        QDebug(&debugText).nospace() << error;
        QCOMPARE(debugText, "SmtpClientError::" + name);
        // The lookup by name succeeds for a registered type, so this checks the registration as
        // well as the type.
        QCOMPARE(QMetaType::fromName("SmtpClientError"), QMetaType::fromType<SmtpClientError>());
    }

    void attachments()
    {
        QVERIFY(MailAttachment().isNull());
        const MailAttachment noData({}, "a.txt", "text/plain");
        // Data and file name are both needed. If either is empty the attachment is null, and the
        // name and type that were given are dropped as well.
        QVERIFY(noData.isNull());
        QCOMPARE(noData.fileName(), QString());
        QCOMPARE(noData.contentType(), QString());
        QVERIFY(MailAttachment("x", "", "text/plain").isNull());
        const MailAttachment untyped("x", "a.bin", "");
        QVERIFY(!untyped.isNull());
        // A missing type does not make the attachment null; it is replaced by the general binary
        // type.
        QCOMPARE(untyped.contentType(), QStringLiteral("application/octet-stream"));
        QCOMPARE(MailAttachment("x", "a.txt", "text/plain").contentType(), QStringLiteral("text/plain"));
        QVERIFY(MailMessage().isNull());
        QVERIFY(MailMessage().sender().isNull());
    }

    void backupLayoutAndRoundTrip()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath("mail");
        // The tags are given here to show that they are not kept: the bytes below have no place
        // for them, and the restored mails come back with empty ones.
        writeMailBackup(base, {pending(firstMail(), "tag one"), pending(secondMail(), "tag two")});
        QFile file(base + ".mail.backup");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares with the hand-written bytes, since a round trip alone would not notice a layout
        // changed in both writer and reader.
        QCOMPARE(file.readAll(), kTwoMailsBytes);
        // The file holds mail text and addresses, so group and others must have no read
        // permission.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        file.close();

        LogCapture capture;
        // A successful read uses the file up: it is removed, so the same mails are not restored a
        // second time.
        const QList<PendingMail> mails = readMailBackup(base);
        QVERIFY(!QFile::exists(base + ".mail.backup"));
        QCOMPARE(capture.texts(QtInfoMsg), QStringList{"Restored 2 messages from previous session: " + base});
        QCOMPARE(mails.size(), 2);
        QCOMPARE(mails[0].mailTag(), QString());
        QCOMPARE(mails[1].mailTag(), QString());
        const MailMessage& first = mails[0].mailMessage();
        QCOMPARE(first.sender().displayName(), QStringLiteral("A"));
        QCOMPARE(first.bodyFormat(), MailBodyFormat::PlainText);
        const MailMessage& second = mails[1].mailMessage();
        QVERIFY(!second.isNull());
        QCOMPARE(second.bodyFormat(), MailBodyFormat::Html);
        QCOMPARE(second.body(), QStringLiteral("<p>"));
        QCOMPARE(second.recipients().size(), 2);
        QCOMPARE(second.recipients()[0].address(), QStringLiteral("d@x"));
        QCOMPARE(second.recipients()[0].displayName(), QStringLiteral("Dörte"));
        QCOMPARE(second.attachments().size(), 2);
        QCOMPARE(second.attachments()[0].data(), QByteArray("xyz"));
        QCOMPARE(second.attachments()[0].fileName(), QStringLiteral("n.txt"));
        QCOMPARE(second.attachments()[0].contentType(), QStringLiteral("text/plain"));
        // The null attachment is restored as a null one and keeps its position instead of being
        // skipped.
        QVERIFY(second.attachments()[1].isNull());
        // Writing the restored mails again must give the same bytes, which also covers the fields
        // not compared one by one above.
        QCOMPARE(serializeMailBackup(mails), kTwoMailsBytes);
    }

    void backupEdgeCases()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath("mail");
        const QString path = base + ".mail.backup";

        // Nothing to keep, or nowhere to keep it.
        writeMailBackup(base, {});
        // An empty list makes no file at all, not an empty one.
        QVERIFY(!QFile::exists(path));
        writeMailBackup(QString(), {pending(firstMail())});
        // With an empty base name the path would be a bare ".mail.backup" in the working
        // directory, so that is where the check looks.
        QVERIFY(!QFile::exists(".mail.backup"));
        QVERIFY(readMailBackup(QString()).isEmpty());
        // No file exists at this point; that reads as an empty list too.
        QVERIFY(readMailBackup(base).isEmpty());

        // An empty file is an empty list: nothing restored, and it goes.
        QFile empty(path);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // The message has to be announced before the call that logs it.
        QTest::ignoreMessage(QtInfoMsg, qPrintable("Restored 0 messages from previous session: " + base));
        QVERIFY(readMailBackup(base).isEmpty());
        QVERIFY(!QFile::exists(path));

        // A mail list of six elements: nothing restored, the file stays, its bytes are not logged.
        const QByteArray sixFields =
            list(text("a@x") + text("A") + list(list(text("b@x") + text("B"))) + text("S") + text("hi") + int8(0));
        // Each entry breaks the format in one place. The first puts a valid mail before the broken
        // one, to show that the file is accepted as a whole or not at all. In the cut one, the
        // last element is five bytes of tag and length, so taking three away leaves the tag and
        // one length byte.
        const QList<QByteArray> broken = {
            list(text("a@x") + text("A") + list(list(text("b@x") + text("B"))) + text("S") + text("hi") + int8(0)
                 + list({}))
                + sixFields,
            sixFields,
            // The body format as a 16-bit number.
            list(text("a@x") + text("A") + list({}) + text("S") + text("hi") + QByteArray::fromHex("040000")
                 + list({})),
            // A recipient of one element.
            list(text("a@x") + text("A") + list(list(text("b@x"))) + text("S") + text("hi") + int8(0) + list({})),
            // Cut in the middle of an element.
            kTwoMailsBytes.left(kTwoMailsBytes.size() - 3),
            // A top-level text, not a list.
            text("a@x"),
        };
        for (const QByteArray& bytes : broken) {
            QFile file(path);
            // The file from the round before is still there, as a failed read leaves it in place;
            // Truncate clears it.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            LogCapture capture;
            QVERIFY(readMailBackup(base).isEmpty());
            QVERIFY(QFile::exists(path));
            const QStringList critical = capture.texts(QtCriticalMsg);
            // One message for the whole file, not one for each element that does not fit.
            QCOMPARE(critical.size(), 1);
            QVERIFY2(critical.first().startsWith("Failed to parse serialized SMTP backup: "), qPrintable(critical.first()));
            // The address stands in each of the broken inputs, so finding it in the message would
            // mean that file content had reached the log.
            QVERIFY(!critical.first().contains("a@x"));
        }

        // The next write replaces the broken file.
        writeMailBackup(base, {pending(firstMail())});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The full comparison shows that nothing of the broken content is left before or after the
        // new mail.
        QCOMPARE(file.readAll(), list(text("a@x") + text("A") + list(list(text("b@x") + text("B"))) + text("S")
                                      + text("hi") + int8(0) + list({})));
    }

    void backupWriteFailures()
    {
        QTemporaryDir dir;
        // The directory "missing" is never made, so the file cannot be created. The failure must
        // show as a critical message, and the call returns normally.
        const QString base = dir.filePath("missing/mail");
        QTest::ignoreMessage(QtCriticalMsg, qPrintable("Failed to create SMTP backup file: " + base + ".mail.backup"));
        writeMailBackup(base, {pending(firstMail())});
    }
};

KORVEL_TEST_CLASS(tst_MailFormat)
#include "tst_mailformat.moc"
