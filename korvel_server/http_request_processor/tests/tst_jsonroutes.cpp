// The JSON route table: what a method and path find (the handler's route, its named pieces, its
// body limit and whether it needs credentials), and that the README lists every route.

#include <test_support/TestMain.h>

#include <http_request_processor/HttpRequestProcessor.h>
#include <http_request_processor/impl/JsonRoutes.h>

#include <QFile>
#include <QTest>

using namespace http_request_processor_impl;

// Drives the same table from two sides: single lookups with a fixed expected outcome, and loops
// over jsonRoutes() that hold for rows added later. A new route therefore needs a line in the
// README before these tests pass, while its lookup is only covered once a row is added here.
class tst_JsonRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookupFollowsTheRows_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route"); // empty: none
        QTest::addColumn<QString>("pieces"); // name=value, comma-separated
        QTest::addColumn<bool>("needsAuthentication");
        QTest::addColumn<qint64>("bodyLimit");
        using P = HttpRequestProcessor;
        // The one row here that may go without credentials, as a client has none before it logs
        // in.
        QTest::newRow("login") << "POST" << "/api/v1/login" << "POST login" << "" << false << P::kSessionBodyLimit;
        // The body limit follows the path even when the method fits no route, while the freedom
        // from credentials does not: a GET on the login path counts as needing them.
        QTest::newRow("login by GET: no route, the session limit")
            << "GET" << "/api/v1/login" << "" << "" << true << P::kSessionBodyLimit;
        QTest::newRow("logout") << "POST" << "/api/v1/logout" << "POST logout" << "" << true << P::kSessionBodyLimit;
        QTest::newRow("health") << "GET" << "/api/v1/server-health" << "GET server-health" << "" << true << P::kJsonBodyLimit;
        QTest::newRow("messages of a room") << "GET" << "/api/v1/rooms/12/messages" << "GET rooms/ID/messages"
                                            << "roomId=12" << true << P::kMessageBodyLimit;
        QTest::newRow("a message") << "POST" << "/api/v1/rooms/12/messages" << "POST rooms/ID/messages"
                                   << "roomId=12" << true << P::kMessageBodyLimit;
        // The path alone selects the message limit here too, although nothing answers a PUT.
        QTest::newRow("a message by PUT: no route, the message limit")
            << "PUT" << "/api/v1/rooms/12/messages" << "" << "" << true << P::kMessageBodyLimit;
        // Twenty digits, more than the largest 64-bit number, 9223372036854775807, can hold. The
        // piece is kept as text, so the lookup still succeeds and turning it into a number is left
        // to whoever uses it.
        QTest::newRow("an id too long for 64 bits is still the route's")
            << "GET" << "/api/v1/messages/99999999999999999999/comments" << "GET messages/ID/comments"
            << "messageId=99999999999999999999" << true << P::kMessageBodyLimit;
        QTest::newRow("a comment") << "POST" << "/api/v1/messages/7/comments" << "POST messages/ID/comments"
                                   << "messageId=7" << true << P::kMessageBodyLimit;
        QTest::newRow("read mark") << "POST" << "/api/v1/messages/7/read" << "POST messages/ID/read" << "messageId=7"
                                   << true << P::kJsonBodyLimit;
        QTest::newRow("share-files") << "POST" << "/api/v1/share-files" << "POST share-files" << "" << true
                                     << P::kShareFilesBodyLimit;
        QTest::newRow("attachment") << "GET" << "/api/v1/attachments/3" << "GET attachments/ID" << "attachmentId=3"
                                    << true << P::kJsonBodyLimit;
        // The name stays percent-encoded in the piece, so whoever uses it has to decode it. The
        // pieces are listed in sorted order, as the test sorts them.
        QTest::newRow("attachment's file") << "GET" << "/api/v1/attachments/3/a%20b.txt" << "GET attachments/ID/NAME"
                                           << "attachmentId=3,fileName=a%20b.txt" << true << P::kJsonBodyLimit;
        // A name is one path segment: with a further slash the path fits no route.
        QTest::newRow("attachment, two names") << "GET" << "/api/v1/attachments/3/a/b" << "" << "" << true
                                               << P::kJsonBodyLimit;
        QTest::newRow("thumbnail") << "GET" << "/api/v1/users/5/thumbnail.jpg" << "GET users/ID/thumbnail.jpg"
                                   << "userId=5" << true << P::kJsonBodyLimit;
        // An unescaped dot in a pattern would match the X here.
        QTest::newRow("the dot of thumbnail.jpg is a dot") << "GET" << "/api/v1/users/5/thumbnailXjpg" << "" << ""
                                                           << true << P::kJsonBodyLimit;
        // An ID takes digits only. Since the path fits no row of any method, it falls back to the
        // general JSON limit, unlike the PUT on a numbered room above.
        QTest::newRow("an id that is no number") << "GET" << "/api/v1/rooms/x/messages" << "" << "" << true
                                                 << P::kJsonBodyLimit;
        QTest::newRow("another version") << "GET" << "/api/v2/rooms" << "" << "" << true << P::kJsonBodyLimit;
        QTest::newRow("a trailing slash") << "GET" << "/api/v1/rooms/" << "" << "" << true << P::kJsonBodyLimit;
    }

    void lookupFollowsTheRows()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, route);
        QFETCH(QString, pieces);
        QFETCH(bool, needsAuthentication);
        QFETCH(qint64, bodyLimit);
        HttpRequestMethod parsed;
        // The method must parse first; a typing error in a row fails here instead of looking like
        // a missing route.
        QVERIFY(HttpRequestMethod::fromString(method, &parsed));
        const JsonRouteMatch match = matchJsonRoute(parsed, path);
        // A null route means that nothing matched, and is compared as the empty string used in the
        // rows.
        QCOMPARE(match.route ? jsonRouteText(*match.route) : QString(), route);
        QStringList found;
        for (auto piece = match.pieces.cbegin(); piece != match.pieces.cend(); ++piece)
            found.append(piece.key() + QLatin1Char('=') + piece.value());
        // Sorted, so the comparison does not depend on the order in which the container yields its
        // pieces.
        found.sort();
        QCOMPARE(found.join(QLatin1Char(',')), pieces);
        // A path without a route needs credentials: only the rows say who may go without.
        QCOMPARE(match.route ? match.route->needsAuthentication : true, needsAuthentication);
        // Asked with the method and path alone, not with the match, so a limit exists for requests
        // without a route as well.
        QCOMPARE(jsonBodyLimit(parsed, path), bodyLimit);
    }

    void everyRouteIsOnce()
    {
        QStringList texts;
        for (const JsonRoute& route : jsonRoutes())
            texts.append(jsonRouteText(route));
        // The set drops repeated texts, so the sizes differ as soon as two rows share both method
        // and path pattern.
        QCOMPARE(texts.size(), QSet<QString>(texts.cbegin(), texts.cend()).size());
    }

    void readmeListsEveryRoute()
    {
        // The path is a macro set by the build, so the test does not depend on the directory it is
        // started from.
        QFile readme(QStringLiteral(KORVEL_README_PATH));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        for (const JsonRoute& route : jsonRoutes()) {
            // The opening backtick and the check of the character after the text make the match
            // exact. Without the latter, "GET attachments/ID" would be found inside "GET
            // attachments/ID/NAME" and its own entry could go missing unnoticed.
            const QString listed = QLatin1Char('`') + jsonRouteText(route);
            // A query may follow the path ("share-files?roomId=ID").
            QVERIFY2(text.contains(listed + QLatin1Char('`')) || text.contains(listed + QLatin1Char('?')),
                     qPrintable(QStringLiteral("README.md does not list ") + listed));
        }
    }
};

KORVEL_TEST_CLASS(tst_JsonRoutes)
#include "tst_jsonroutes.moc"
