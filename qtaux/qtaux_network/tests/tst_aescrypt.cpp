/*
 * Checks AesCrypt from outside: what it seals it must open, and what the standard or the openssl
 * tool seals it must open too. The sealed form under test is a 16-byte IV followed by as many
 * bytes as the plain text has. Because encrypt draws its own IV, known answers are checked through
 * decrypt, and encrypt is then checked by opening its result. Further tests cover refused input,
 * IVs after a fork and key generation. The tests share the constant key and otherwise make their
 * own objects, so they do not depend on their order.
 */
#include <test_support/TestMain.h>

#include "OpenSslTool.h"

#include <qtaux_network/AesCrypt.h>

#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
// 64 hex digits give the 32 bytes a key must have; the failure rows cut or lengthen this one.
const QByteArray kKey = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
}

class tst_AesCrypt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<int>("size");
        // 15, 16 and 17 lie on both sides of one 16-byte cipher block; 1500 ends in a partial
        // block (93 blocks and 12 bytes).
        for (int size : {1, 15, 16, 17, 160, 1500, 65536})
            QTest::addRow("%d bytes", size) << size;
    }

    void roundTrip()
    {
        QFETCH(int, size);
        AesCrypt crypt;
        QByteArray plain(size, Qt::Uninitialized);
        // The bytes run 3, 10, 17 and so on modulo 256; as 7 is odd, a value comes back only after
        // 256 bytes, so swapped or repeated blocks show up in the comparison.
        for (int i = 0; i < size; ++i)
            plain[i] = char(i * 7 + 3);
        bool ok = false;
        const QByteArray sealed = crypt.encrypt(plain, kKey, &ok);
        QVERIFY(ok);
        // The 16 extra bytes are the IV. Counter mode needs no padding, so 17 bytes seal to 33,
        // not to 48.
        QCOMPARE(sealed.size(), size + 16);
        QCOMPARE(crypt.decrypt(sealed, kKey, &ok), plain);
        QVERIFY(ok);

        // A fresh IV every time: the same text seals differently, and both open.
        const QByteArray again = crypt.encrypt(plain, kKey);
        QVERIFY(again != sealed);
        QVERIFY(again.left(16) != sealed.left(16));
        QCOMPARE(crypt.decrypt(again, kKey), plain);

        // A wrong key opens to bytes of the same length that differ, and reports nothing:
        // there is no integrity check in this wire form.
        QByteArray wrongKey = kKey;
        // Flips the lowest bit of one key byte, 0xca to 0xcb; the length stays valid, so the size
        // check cannot catch it.
        wrongKey[5] = char(wrongKey[5] ^ 1);
        const QByteArray wrong = crypt.decrypt(sealed, wrongKey, &ok);
        QVERIFY(ok);
        QCOMPARE(wrong.size(), size);
        // With a fresh IV each run, one byte opens to itself under a wrong key once in 256 runs.
        if (size > 1)
            QVERIFY(wrong != plain);

        // Another object opens it as well: nothing but the key and the IV in front is needed.
        AesCrypt other;
        // The padding switch must not change the result: the same sealed bytes open alike with it
        // off and on.
        QVERIFY(other.setPaddingEnabled(false));
        QCOMPARE(other.decrypt(sealed, kKey), plain);
        QVERIFY(other.setPaddingEnabled(true));
        QCOMPARE(other.decrypt(sealed, kKey), plain);
    }

    // The sealed form clients speak: IV in front, the standard counter mode behind it.
    void knownAnswer_data()
    {
        QTest::addColumn<QByteArray>("iv");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher"); // empty: ask the openssl tool

        // Four blocks. The IV is the first counter value and ends in feff, so the second block
        // already uses ff00 there, a carry within the low bytes.
        QTest::newRow("SP 800-38A F.5.5")
            << QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff")
            << QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                   "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710")
            << QByteArray::fromHex("601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
                                   "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6");
        // 102 bytes make six full blocks and one of 6 bytes, so the counter is raised several
        // times past its starting value in both rows below.
        const QByteArray text = QByteArray("The counter block is one big-endian 128-bit number.").repeated(2);
        // The second block needs the counter 0000000000000001 0000000000000000; an implementation
        // that counts in the low 64 bits alone fails from byte 16 on.
        QTest::newRow("carry into the high 64 bits")
            << QByteArray::fromHex("0000000000000000ffffffffffffffff") << text << QByteArray();
        // The first block uses the all-ones counter, the second uses zero.
        QTest::newRow("counter wraps to zero")
            << QByteArray::fromHex("ffffffffffffffffffffffffffffffff") << text << QByteArray();
    }

    void knownAnswer()
    {
        QFETCH(QByteArray, iv);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        // The tool takes key and IV as hex and, given both directly, writes the bare cipher text,
        // which therefore has to be joined to the IV below.
        if (cipher.isEmpty()) {
            const OpenSslToolResult result = runOpenSsl(
                {"enc", "-aes-256-ctr", "-K", QString::fromLatin1(kKey.toHex()), "-iv", QString::fromLatin1(iv.toHex())},
                plain);
            QCOMPARE(result.exitCode, 0);
            cipher = result.output;
        }
        AesCrypt crypt;
        bool ok = false;
        QCOMPARE(crypt.decrypt(iv + cipher, kKey, &ok), plain);
        QVERIFY(ok);
        // This result cannot be compared with cipher, since encrypt picks another IV; opening it
        // again is the check that remains.
        const QByteArray sealed = crypt.encrypt(plain, kKey);
        QCOMPARE(crypt.decrypt(sealed, kKey), plain);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("message");

        const QByteArray block(40, 'x');
        // The key must be exactly 32 bytes: one less, one more and none are refused in the same
        // words.
        QTest::newRow("encrypt, 31-byte key") << true << block << kKey.left(31) << "Invalid crypt key size.";
        QTest::newRow("encrypt, 33-byte key") << true << block << kKey + 'k' << "Invalid crypt key size.";
        QTest::newRow("encrypt, no key") << true << block << QByteArray() << "Invalid crypt key size.";
        QTest::newRow("decrypt, 31-byte key") << false << block << kKey.left(31) << "Invalid crypt key size.";
        QTest::newRow("decrypt, 33-byte key") << false << block << kKey + 'k' << "Invalid crypt key size.";
        QTest::newRow("encrypt nothing") << true << QByteArray() << kKey << "Insufficient input data";
        QTest::newRow("decrypt nothing") << false << QByteArray() << kKey << "Insufficient input data";
        // 15 bytes cannot hold the IV. 16 can, and that case belongs to emptyPlainTextIsNoFailure.
        QTest::newRow("decrypt 15 bytes") << false << QByteArray(15, 'x') << kKey << "Insufficient input data";
        QTest::newRow("decrypt 1 byte") << false << QByteArray(1, 'x') << kKey << "Insufficient input data";
    }

    void failures()
    {
        QFETCH(bool, encrypt);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, key);
        QFETCH(QString, message);
        AesCrypt crypt;
        // Has to be announced before the call; the test also fails if the message never comes.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        // Starts out true so that the false checked below must have been written by the call.
        bool ok = true;
        const QByteArray result = encrypt ? crypt.encrypt(data, key, &ok) : crypt.decrypt(data, key, &ok);
        QVERIFY(result.isEmpty());
        QVERIFY(!ok);
        // The object stays usable.
        QCOMPARE(crypt.decrypt(crypt.encrypt("abc", kKey), kKey), QByteArray("abc"));
    }

    void emptyPlainTextIsNoFailure()
    {
        // A 16-byte sealed block holds the empty text: an empty result, no message, and success.
        AesCrypt crypt;
        bool ok = false;
        // All 16 bytes are taken as the IV, which leaves no cipher text. The flag tells this empty
        // result from a failure.
        QVERIFY(crypt.decrypt(QByteArray(16, 'i'), kKey, &ok).isEmpty());
        QVERIFY(ok);
        QVERIFY(crypt.decrypt(QByteArray(16, 'i'), kKey).isEmpty());
    }

    void forkedChildDrawsOtherIvs()
    {
        // Counter mode under one key is broken by one repeated IV: a child must not reuse the
        // IVs its parent drew but has not used yet.
        AesCrypt crypt;
        // Encrypting once before the fork gives the object whatever IV state it keeps, so that the
        // child inherits a used object and not a fresh one.
        QVERIFY(!crypt.encrypt("warm up", kKey).isEmpty());
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        // The child sends the first 16 bytes, its IV, and leaves through _exit: returning would
        // run the remaining tests a second time, and exit would run the parent's cleanup handlers.
        if (child == 0) {
            const QByteArray sealed = crypt.encrypt("child", kKey);
            const ssize_t written = write(fds[1], sealed.constData(), 16);
            _exit(written == 16 ? 0 : 1);
        }
        ::close(fds[1]);
        char childIv[16];
        qsizetype got = 0;
        // A pipe may deliver fewer bytes than asked for. As the parent has closed its own write
        // end, read returns 0 instead of blocking when the child ends without writing.
        while (got < 16) {
            const ssize_t n = read(fds[0], childIv + got, size_t(16 - got));
            if (n <= 0)
                break;
            got += n;
        }
        ::close(fds[0]);
        int status = 0;
        // Collects the child, so no zombie stays behind, and its status tells whether the write
        // was complete.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(got, 16);
        // The parent draws its next IV only after the child drew one; had both gone on from the
        // same inherited state, the two would be equal.
        const QByteArray parentIv = crypt.encrypt("parent", kKey).left(16);
        QVERIFY(parentIv != QByteArray(childIv, 16));
    }

    void generateCryptKey()
    {
        const QByteArray first = AesCrypt::generateCryptKey();
        const QByteArray second = AesCrypt::generateCryptKey();
        QCOMPARE(first.size(), 32);
        QCOMPARE(second.size(), 32);
        QVERIFY(first != second);
        AesCrypt crypt;
        QCOMPARE(crypt.decrypt(crypt.encrypt("media", first), first), QByteArray("media"));
    }
};

KORVEL_TEST_CLASS(tst_AesCrypt)
#include "tst_aescrypt.moc"
