/*
 * These tests fix the rules of PasswordHash: how a password is stored, what matches a stored
 * value, which stored values call for an upgrade and which costs are accepted. New values are
 * Argon2id strings in PHC form, while older ones are bare SHA-1 hex, and verify() takes either the
 * password or its SHA-1 hex against both. The cost is shared static state: initTestCase() lowers
 * it for the whole run, and a slot that changes it must put it back, because later slots rewrite
 * the text "m=8,t=1,p=1" in real stored values.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/PasswordHash.h>

#include <QRegularExpression>
#include <QTest>

class tst_PasswordHash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The lowest cost Argon2 takes: the rules are the same at any cost.
        PasswordHash::setCost({8, 1, 1});
    }

    void storedFormIsPhcArgon2id()
    {
        const QString stored = PasswordHash::make("correct horse");
        // The cost in the pattern is the one set by initTestCase(). The character classes leave
        // out "=", so padded base64 would not match; the captures are the salt and the hash.
        static const QRegularExpression phc(
            "^\\$argon2id\\$v=19\\$m=8,t=1,p=1\\$([A-Za-z0-9+/]+)\\$([A-Za-z0-9+/]+)$");
        const QRegularExpressionMatch match = phc.match(stored);
        QVERIFY2(match.hasMatch(), qPrintable(stored));
        // PHC strings carry unpadded base64: 16 salt bytes are 22 characters, 32 hash bytes 43.
        QCOMPARE(QByteArray::fromBase64(match.captured(1).toLatin1()).size(), 16);
        QCOMPARE(QByteArray::fromBase64(match.captured(2).toLatin1()).size(), 32);
    }

    void defaultCostIsTheProjectSetting()
    {
        // The lowered cost is kept and set again at the end, since the default of 19456 KiB would
        // slow down the later slots and break the patterns that expect m=8.
        const PasswordHash::Cost lowered = PasswordHash::cost();
        PasswordHash::setCost({});
        QCOMPARE(PasswordHash::cost().memoryKiB, 19456u);
        QCOMPARE(PasswordHash::cost().iterations, 2u);
        QCOMPARE(PasswordHash::cost().parallelism, 1u);
        PasswordHash::setCost(lowered);
    }

    void setCostRefusesWhatArgon2OrVerifyWouldNot_data()
    {
        QTest::addColumn<quint32>("memoryKiB");
        QTest::addColumn<quint32>("iterations");
        QTest::addColumn<quint32>("parallelism");
        QTest::addColumn<QString>("why");

        // 8 KiB is the least Argon2 takes for one lane, so 7 is the nearest value below it.
        QTest::newRow("memory below 8 KiB") << 7u << 1u << 1u << "below Argon2's minimums";
        QTest::newRow("no memory") << 0u << 1u << 1u << "below Argon2's minimums";
        QTest::newRow("no passes") << 8u << 0u << 1u << "below Argon2's minimums";
        QTest::newRow("no lanes") << 8u << 1u << 0u << "below Argon2's minimums";
        // The minimum grows with the lanes: two lanes need 2 * 8 = 16 KiB, and 15 is one short.
        QTest::newRow("less than 8 KiB per lane") << 15u << 1u << 2u << "below Argon2's minimums";
        // The ceilings are 262144 KiB, 10 passes and 8 lanes. Each of these rows goes one above a
        // single ceiling and keeps the other values valid, so the reason for the refusal is
        // unambiguous.
        QTest::newRow("memory above the ceiling") << 262145u << 1u << 1u << "above the verification limits";
        QTest::newRow("passes above the ceiling") << 8u << 11u << 1u << "above the verification limits";
        // Nine lanes need at least 9 * 8 = 72 KiB; with less memory the row would fall under the
        // minimums instead.
        QTest::newRow("lanes above the ceiling") << 72u << 1u << 9u << "above the verification limits";
    }

    void setCostRefusesWhatArgon2OrVerifyWouldNot()
    {
        QFETCH(quint32, memoryKiB);
        QFETCH(quint32, iterations);
        QFETCH(quint32, parallelism);
        QFETCH(QString, why);

        // The message is matched literally and has to be announced before setCost() logs it. The
        // slot fails if it does not arrive.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("Refusing Argon2id cost m=%1,t=%2,p=%3: %4")
                                                           .arg(memoryKiB)
                                                           .arg(iterations)
                                                           .arg(parallelism)
                                                           .arg(why)));
        QVERIFY(!PasswordHash::setCost({memoryKiB, iterations, parallelism}));
        // A refused cost changes nothing: the values from initTestCase() are still in force, and
        // make() goes on working with them.
        QCOMPARE(PasswordHash::cost().memoryKiB, 8u);
        QCOMPARE(PasswordHash::cost().iterations, 1u);
        QCOMPARE(PasswordHash::cost().parallelism, 1u);
        QVERIFY(!PasswordHash::make("password").isEmpty());
    }

    void setCostTakesTheLimitsThemselves()
    {
        // 16 KiB is exactly the minimum for two lanes and 10 is the ceiling for passes, so both
        // bounds are shown to be inclusive.
        QVERIFY(PasswordHash::setCost({16, 10, 2}));
        const QString stored = PasswordHash::make("password");
        QVERIFY(stored.startsWith("$argon2id$v=19$m=16,t=10,p=2$"));
        // verify() takes the cost from the stored string, so the value also has to stay valid when
        // the current cost is another one.
        QVERIFY(PasswordHash::verify("password", stored));
        QVERIFY(PasswordHash::setCost({8, 1, 1}));
    }

    void samePasswordTwiceGivesTwoFormsThatBothVerify()
    {
        const QString first = PasswordHash::make("s3cret");
        const QString second = PasswordHash::make("s3cret");
        // Each call draws a new salt, so equal passwords cannot be found by comparing stored
        // values; only verify() can tell.
        QVERIFY(first != second);
        QVERIFY(PasswordHash::verify("s3cret", first));
        QVERIFY(PasswordHash::verify("s3cret", second));
        QVERIFY(!PasswordHash::needsUpgrade(first));
    }

    void verify_data()
    {
        QTest::addColumn<QString>("password");
        // What the caller hands to verify(), either the password itself or its SHA-1 hex.
        QTest::addColumn<QString>("presented");
        QTest::addColumn<bool>("legacyStored");
        QTest::addColumn<bool>("matches");

        const QString sha1OfS3cret = PasswordHash::sha1Hex("s3cret");
        QTest::newRow("password") << "s3cret" << "s3cret" << false << true;
        QTest::newRow("SHA-1 hex of the password") << "s3cret" << sha1OfS3cret << false << true;
        // The trailing space counts: the presented text is not trimmed.
        QTest::newRow("wrong password") << "s3cret" << "s3cret " << false << false;
        // Only lower-case hex passes as a digest, the form that sha1Hex() produces.
        QTest::newRow("upper-case SHA-1 hex") << "s3cret" << sha1OfS3cret.toUpper() << false << false;
        QTest::newRow("empty presented") << "s3cret" << "" << false << false;
        QTest::newRow("empty password") << "" << "" << false << true;
        QTest::newRow("non-ASCII password") << QString::fromUtf8("пароль€") << QString::fromUtf8("пароль€")
                                            << false << true;
        // Forty "a" characters look like a SHA-1 digest but are the password itself here, and they
        // must still match.
        QTest::newRow("password that is itself 40 hex") << QString(40, 'a') << QString(40, 'a') << false << true;
        QTest::newRow("legacy, password") << "s3cret" << "s3cret" << true << true;
        QTest::newRow("legacy, SHA-1 hex") << "s3cret" << sha1OfS3cret << true << true;
        QTest::newRow("legacy, wrong password") << "s3cret" << "S3cret" << true << false;
    }

    void verify()
    {
        QFETCH(QString, password);
        QFETCH(QString, presented);
        QFETCH(bool, legacyStored);
        QFETCH(bool, matches);

        const QString stored = legacyStored ? PasswordHash::sha1Hex(password) : PasswordHash::make(password);
        QCOMPARE(PasswordHash::verify(presented, stored), matches);
        // Whether an upgrade is due depends on the stored form alone, so it is checked in the rows
        // with a wrong password too.
        QCOMPARE(PasswordHash::needsUpgrade(stored), legacyStored);
    }

    void legacyFormIsUpgraded()
    {
        const QString legacy = "5bc321d213e91c51bdc9f308e3206873acf1293f"; // SHA-1 of "password"
        QVERIFY(PasswordHash::needsUpgrade(legacy));
        QVERIFY(PasswordHash::verify("password", legacy));
        const QString upgraded = PasswordHash::make("password");
        QVERIFY(!PasswordHash::needsUpgrade(upgraded));
        QVERIFY(PasswordHash::verify("password", upgraded));
        // The old digest still matches after the upgrade, so a caller that presents SHA-1 hex
        // instead of the password is not locked out.
        QVERIFY(PasswordHash::verify(legacy, upgraded));
    }

    void unusableStoredValuesNeverMatch_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("null") << QString();
        QTest::newRow("empty") << QString("");
        // One character short of a SHA-1 digest, so it must not be taken for the older form.
        QTest::newRow("39 hex") << PasswordHash::sha1Hex("").left(39);
        QTest::newRow("plain text") << QString("password");
        QTest::newRow("other PHC algorithm") << QString("$argon2i$v=19$m=8,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2g");
        // Made from the very password that is tried below, so a mismatch can only come from the
        // missing end.
        QTest::newRow("truncated Argon2id") << PasswordHash::make("password").chopped(5);
    }

    void unusableStoredValuesNeverMatch()
    {
        QFETCH(QString, stored);
        QVERIFY(!PasswordHash::verify("password", stored));
        QVERIFY(!PasswordHash::verify("", stored));
        // Only an intact SHA-1 value asks for an upgrade; a value in no known form does not.
        QVERIFY(!PasswordHash::needsUpgrade(stored));
    }

    // A stored form is data: what it asks of a verification is bounded before Argon2 runs. Each row
    // rewrites the cost of a real stored form of "password".
    void storedCostAboveTheCeilingsIsRefused_data()
    {
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("logged");

        QTest::newRow("4 GiB") << "m=4194304,t=1,p=1" << "m=4194304,t=1,p=1";
        // 262145 is the ceiling plus one; the row above asks for 4 * 1024 * 1024 = 4194304 KiB.
        QTest::newRow("one KiB above") << "m=262145,t=1,p=1" << "m=262145,t=1,p=1";
        QTest::newRow("11 passes") << "m=8,t=11,p=1" << "m=8,t=11,p=1";
        QTest::newRow("9 lanes") << "m=72,t=1,p=9" << "m=72,t=1,p=9";
        QTest::newRow("beyond 32 bits") << "m=99999999999,t=1,p=1" << "m=99999999999,t=1,p=1";
        // A number too large for 64 bits is logged as 18446744073709551615, the largest one that
        // fits. It is capped and does not wrap round to a small value that could pass the check.
        QTest::newRow("beyond 64 bits") << "m=8,t=1,p=99999999999999999999999"
                                         << "m=8,t=1,p=18446744073709551615";
        // The limit applies to the number and not to its text: 000262145 is read, refused and
        // logged as 262145.
        QTest::newRow("leading zeros") << "m=000262145,t=1,p=1" << "m=262145,t=1,p=1";
    }

    void storedCostAboveTheCeilingsIsRefused()
    {
        QFETCH(QString, cost);
        QFETCH(QString, logged);

        const QString made = PasswordHash::make("password");
        const QString stored = QString(made).replace("m=8,t=1,p=1", cost);
        // If the cost text were not found, the value would stay intact and still verify, so this
        // guard reports a changed format where it arises.
        QVERIFY(stored != made);
        QTest::ignoreMessage(QtCriticalMsg,
                             qPrintable("Refusing a stored Argon2id password hash that asks for " + logged
                                        + " (limits m=262144,t=10,p=8)"));
        QVERIFY(!PasswordHash::verify("password", stored));
    }

    // At the ceilings the stored form is still Argon2's to judge: the same hash under another cost
    // does not match, and without the version field it is read as Argon2 reads it.
    void storedCostWithinTheCeilingsReachesArgon2_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("matches");

        QTest::newRow("as made") << "" << "" << true;
        // The values are valid, as eight lanes need 8 * 8 = 64 KiB, but Argon2 mixes the cost into
        // its result, so the hash comes out different.
        QTest::newRow("other cost at the ceilings") << "m=8,t=1,p=1" << "m=64,t=10,p=8" << false;
        QTest::newRow("leading zeros, which Argon2 refuses") << "m=8,t=1,p=1" << "m=008,t=01,p=1" << false;
        // "$argon2id$v=19$m=8" becomes "$argon2id$m=8"; everything else in the value stays as
        // made.
        QTest::newRow("version left out") << "$v=19$" << "$" << false;
        QTest::newRow("cost left out") << "m=8,t=1,p=1" << "" << false;
        // "m=,t=1,p=1" is left, a field without a number, which must lead to a plain mismatch.
        QTest::newRow("cost without digits") << "m=8," << "m=," << false;
    }

    void storedCostWithinTheCeilingsReachesArgon2()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, matches);

        const QString made = PasswordHash::make("password");
        const QString stored = from.isEmpty() ? made : QString(made).replace(from, to);
        // No log message is announced here, because these values are not above a ceiling and only
        // the result counts.
        QCOMPARE(PasswordHash::verify("password", stored), matches);
    }

    void sha1HexOfKnownTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << "" << "da39a3ee5e6b4b0d3255bfef95601890afd80709";
        QTest::newRow("abc") << "abc" << "a9993e364706816aba3e25717850c26c9cd0d89d";
        // In UTF-8 this letter takes two bytes and in Latin-1 one, so the digest shows which
        // encoding sha1Hex() uses. Changing it would invalidate older values of non-ASCII
        // passwords.
        QTest::newRow("UTF-8 bytes") << QString::fromUtf8("é") << "bf15be717ac1b080b4f1c456692825891ff5073d";
    }

    void sha1HexOfKnownTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(PasswordHash::sha1Hex(text), hex);
    }
};

KORVEL_TEST_CLASS(tst_PasswordHash)
#include "tst_passwordhash.moc"
