// Which "Origin" values are another site's, for the Host a request names: a pure decision, its
// table of readings beside the good ones.

#include <test_support/TestMain.h>

#include <http_request_processor/impl/ForeignOrigin.h>

#include <QTest>

using namespace http_request_processor_impl;

// Feeds pairs of an Origin and a Host value to isForeignOrigin and compares its verdict with the
// table's. The data method fills the rows and the test method runs once for each, with no server
// or shared state. Read together, the rows say that an origin is a site's own only if it is https
// and its host and port equal those of the Host value, ignoring case, while input that cannot be
// read counts as foreign.
class tst_ForeignOrigin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isForeignOrigin_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("foreign");
        // Only a missing Origin passes without a comparison.
        QTest::newRow("absent") << QString() << QStringLiteral("chat.example:7777") << false;
        QTest::newRow("own") << QStringLiteral("https://chat.example:7777") << QStringLiteral("chat.example:7777") << false;
        QTest::newRow("own, other case") << QStringLiteral("https://Chat.Example:7777") << QStringLiteral("chat.EXAMPLE:7777")
                                         << false;
        // A port left out means 443, so "chat.example" equals "chat.example:443" here but differs
        // from port 7777 two rows further on.
        QTest::newRow("own, default port both ways") << QStringLiteral("https://chat.example")
                                                     << QStringLiteral("chat.example:443") << false;
        QTest::newRow("own IPv6") << QStringLiteral("https://[::1]:7777") << QStringLiteral("[::1]:7777") << false;
        QTest::newRow("other host") << QStringLiteral("https://evil.example:7777") << QStringLiteral("chat.example:7777")
                                    << true;
        QTest::newRow("other port") << QStringLiteral("https://chat.example:7778") << QStringLiteral("chat.example:7777")
                                    << true;
        QTest::newRow("default port against another") << QStringLiteral("https://chat.example")
                                                      << QStringLiteral("chat.example:7777") << true;
        // Host and port agree, so the scheme alone makes it foreign.
        QTest::newRow("plain http") << QStringLiteral("http://chat.example:7777") << QStringLiteral("chat.example:7777")
                                    << true;
        QTest::newRow("a subdomain") << QStringLiteral("https://a.chat.example:7777")
                                     << QStringLiteral("chat.example:7777") << true;
        // Browsers send the literal text "null" for an opaque origin; it must not be taken for an
        // absent one.
        QTest::newRow("null") << QStringLiteral("null") << QStringLiteral("chat.example:7777") << true;
        QTest::newRow("with a path") << QStringLiteral("https://chat.example:7777/x") << QStringLiteral("chat.example:7777")
                                     << true;
        // What stands before the @ is user info: the host is evil.example, though the text begins
        // like the own origin.
        QTest::newRow("with user info") << QStringLiteral("https://chat.example@evil.example:7777")
                                        << QStringLiteral("chat.example:7777") << true;
        // With nothing to compare against, the answer falls to foreign.
        QTest::newRow("no host header") << QStringLiteral("https://chat.example:7777") << QString() << true;
        QTest::newRow("host header with a path") << QStringLiteral("https://chat.example")
                                                 << QStringLiteral("chat.example/x") << true;
        QTest::newRow("garbage") << QStringLiteral("https://exa mple") << QStringLiteral("chat.example:7777") << true;
    }

    void isForeignOrigin()
    {
        QFETCH(QString, origin);
        QFETCH(QString, host);
        QFETCH(bool, foreign);
        // The qualified name is needed: inside the class, the test method of the same name hides
        // the function.
        QCOMPARE(http_request_processor_impl::isForeignOrigin(origin, host), foreign);
    }
};

KORVEL_TEST_CLASS(tst_ForeignOrigin)
#include "tst_foreignorigin.moc"
