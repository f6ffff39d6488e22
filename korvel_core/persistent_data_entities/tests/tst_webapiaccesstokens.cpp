/*
 * Checks the byte form of one access token and of the whole set, and the lookup from token bytes
 * to user id. Expected bytes are built as ArgLists element by element, so the format is fixed and
 * not merely the round trip. The set holds one token per user, and its map by user and its lookup
 * by token must agree after inserting, renewing and reading. Input that cannot be read is reported
 * as a critical log message, which the tests expect explicitly.
 */
#include <persistent_data_entities/WebApiAccessTokens.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QCryptographicHash>
#include <QTest>

namespace
{
// Turns a readable word into a 20-byte SHA-1 digest, so different words give different tokens.
QByteArray digestOf(const char* secret)
{
    return QCryptographicHash::hash(QByteArray(secret), QCryptographicHash::Sha1);
}

// Takes functions instead of values because the elements differ in type (qint64, QByteArray,
// QString), and the type appended is part of the format under test.
QByteArray listOfElements(const QList<std::function<void(ArgList&)>>& elements)
{
    ArgList args;
    for (const auto& append : elements)
        append(args);
    return args.toByteArray();
}
}

class tst_WebApiAccessTokens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenByteForm()
    {
        const WebApiAccessToken token(9, -1, digestOf("secret"));
        const QByteArray bytes = token.toByteArray();
        QCOMPARE(bytes, listOfElements({[](ArgList& a) { a.append(qint64(9)); }, [](ArgList& a) { a.append(qint64(-1)); },
                                [](ArgList& a) { a.append(digestOf("secret")); }}));
        const WebApiAccessToken read = WebApiAccessToken::fromByteArray(bytes);
        QCOMPARE(read, token);
        QVERIFY(!read.isNull());
        // A null token writes no bytes at all, not a list of default values.
        QCOMPARE(WebApiAccessToken().toByteArray(), QByteArray());
    }

    void damagedToken_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("two elements") << listOfElements({[](ArgList& a) { a.append(qint64(9)); },
                                                 [](ArgList& a) { a.append(qint64(-1)); }});
        // The number of elements is right here; only the type of the third is wrong, text in place
        // of a byte array.
        QTest::newRow("token as text") << listOfElements({[](ArgList& a) { a.append(qint64(9)); },
                                                  [](ArgList& a) { a.append(qint64(-1)); },
                                                  [](ArgList& a) { a.append(QStringLiteral("abc")); }});
        QTest::newRow("not an ArgList") << QByteArray::fromHex("ff");
        // Empty bytes are an error for a single token, even though the null token writes them; for
        // the whole set they are valid input.
        QTest::newRow("empty") << QByteArray();
    }
    void damagedToken()
    {
        QFETCH(QByteArray, bytes);
        // Must come before the call that logs. It also makes the test fail when the message does
        // not appear.
        QTest::ignoreMessage(QtCriticalMsg, "Wrong args");
        QVERIFY(WebApiAccessToken::fromByteArray(bytes).isNull());
    }

    void setIsWrittenInUserIdOrder()
    {
        WebApiAccessTokens tokens;
        // User 9 goes in first but is written second, so the bytes depend on the content and not
        // on the order of insertion.
        tokens.insert(WebApiAccessToken(9, -1, digestOf("nine")));
        tokens.insert(WebApiAccessToken(3, -1, digestOf("three")));
        const QByteArray bytes = tokens.toByteArray();
        QCOMPARE(bytes, listOfElements({[](ArgList& a) { a.append(WebApiAccessToken(3, -1, digestOf("three")).toByteArray()); },
                                [](ArgList& a) { a.append(WebApiAccessToken(9, -1, digestOf("nine")).toByteArray()); }}));
        const WebApiAccessTokens read(bytes);
        QCOMPARE(read, tokens);
        // The bytes hold only the tokens, so the lookup by token has to be rebuilt while reading.
        QCOMPARE(read.userIdByToken(digestOf("nine")), qint64(9));
        QCOMPARE(read.userIdByToken(digestOf("three")), qint64(3));
        QCOMPARE(WebApiAccessTokens().toByteArray(), QByteArray());
    }

    void renewalReplacesTheOldToken()
    {
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(5, -1, digestOf("first")));
        tokens.insert(WebApiAccessToken(5, -1, digestOf("second")));
        QCOMPARE(tokens.size(), 1);
        // -1 means that no user has this token. Renewing must take the old token out of the lookup
        // too, or it would still lead to user 5.
        QCOMPARE(tokens.userIdByToken(digestOf("first")), qint64(-1));
        QCOMPARE(tokens.userIdByToken(digestOf("second")), qint64(5));
        QCOMPARE(tokens.userIdByToken(QByteArray()), qint64(-1));
        QCOMPARE(WebApiAccessTokens().userIdByToken(digestOf("second")), qint64(-1));
    }

    void renewalKeepsAnotherUsersEqualBytes()
    {
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(1, -1, digestOf("shared")));
        tokens.insert(WebApiAccessToken(2, -1, digestOf("shared")));
        // Both users hold the bytes of "shared" at this point. Renewing user 1's token may give up
        // only user 1's claim to them; removing the lookup entry by bytes alone would lock out
        // user 2.
        tokens.insert(WebApiAccessToken(1, -1, digestOf("renewed")));
        QCOMPARE(tokens.userIdByToken(digestOf("shared")), qint64(2));
        QCOMPARE(tokens.userIdByToken(digestOf("renewed")), qint64(1));
    }

    void nullTokenIsRefused()
    {
        WebApiAccessTokens tokens;
        tokens.insert(WebApiAccessToken(5, -1, digestOf("first")));
        // The copy shows that the refused insert changes nothing, user 5's token included.
        const WebApiAccessTokens before = tokens;
        QTest::ignoreMessage(QtCriticalMsg, "token.isNull()");
        tokens.insert(WebApiAccessToken());
        QCOMPARE(tokens, before);
        QCOMPARE(tokens.userIdByToken(QByteArray()), qint64(-1));
    }

    void setFromBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<qint64>>("userIds");
        QTest::addColumn<QStringList>("log");

        // The user id is appended to the digest as a byte because digestOf("x") is the same for
        // each token; without it the lookup could not tell the users apart. The inner function
        // captures the id by value, as it runs after the outer one has returned.
        const auto token = [](qint64 userId) {
            return [userId](ArgList& a) { a.append(WebApiAccessToken(userId, -1, digestOf("x") + char(userId)).toByteArray()); };
        };
        // Valid input for an empty set: the read succeeds and user 77 is gone from the target.
        QTest::newRow("empty input") << QByteArray() << true << QList<qint64>{} << QStringList{};
        QTest::newRow("two tokens") << listOfElements({token(1), token(2)}) << true << QList<qint64>{1, 2} << QStringList{};
        // An element that is not a byte array spoils the entire input: the read fails and the
        // target keeps user 77, although the first token was readable.
        QTest::newRow("second element an Int64")
            << listOfElements({token(1), [](ArgList& a) { a.append(qint64(2)); }}) << false << QList<qint64>{77}
            << QStringList{"Wrong args"};
        // Here the element has the right type but does not hold a token. Only that element is
        // dropped, with one log line, and users 1 and 3 are read.
        QTest::newRow("broken token skipped")
            << listOfElements({token(1), [](ArgList& a) { a.append(QByteArray("junk")); }, token(3)}) << true
            << QList<qint64>{1, 3} << QStringList{"Wrong args"};
        QTest::newRow("not an ArgList") << QByteArray::fromHex("ff") << false << QList<qint64>{77}
                                        << QStringList{"Wrong args"};
    }
    void setFromBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QList<qint64>, userIds);
        QFETCH(QStringList, log);
        WebApiAccessTokens target;
        // User 77 reveals what happened to the target: a successful read replaces it, a failed one
        // leaves it in place.
        target.insert(WebApiAccessToken(77, -1, digestOf("kept")));
        LogCapture capture;
        QCOMPARE(WebApiAccessTokens::fromByteArray(bytes, &target), ok);
        QCOMPARE(capture.texts(), log);
        for (const LogCapture::Line& line : capture.lines())
            QCOMPARE(line.type, QtCriticalMsg);
        QCOMPARE(target.userIdToTokenMap().keys(), userIds);
        // Goes from user to token and back, so the map and the lookup are checked against each
        // other.
        for (qint64 userId : userIds)
            QCOMPARE(target.userIdByToken(target.userIdToTokenMap().value(userId).token()), userId);
    }

    void toStringShowsOnlyTheCount()
    {
        WebApiAccessTokens tokens;
        QCOMPARE(tokens.toString(), QStringLiteral("WebApiAccessTokens[m_userIdToTokenMap.size()=0]"));
        // Comparing the complete text means that any token bytes appearing in it would fail the
        // test.
        tokens.insert(WebApiAccessToken(5, -1, QByteArray("SECRETDIGEST")));
        QCOMPARE(tokens.toString(), QStringLiteral("WebApiAccessTokens[m_userIdToTokenMap.size()=1]"));
    }
};

KORVEL_TEST_CLASS(tst_WebApiAccessTokens)
#include "tst_webapiaccesstokens.moc"
