// The HTTP library's values and parsers without a network: headers, query items, cookies, status
// phrases, responses, sessions, and the request stream reader and multipart reader fed by hand.

#include <test_support/TestMain.h>

#include "FeedDevice.h"
#include "ReaderProbe.h"
#include "TestHttpServer.h"

#include "http_server_core/HttpRange.h"
#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestContext.h"
#include "http_server_core/HttpResponse.h"
#include "http_server_core/HttpServer.h"
#include "http_server_core/HttpSession.h"
#include "http_server_core/HttpSessionPool.h"
#include "http_server_core/impl/HttpRequestStreamReader.h"

#include <QBuffer>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using http_server_core_impl::HttpRequestStreamReader;

namespace
{
// Rewinds first, so the result does not depend on where the writer left the position. The device
// is dereferenced without a check, so pass only the data of a part that has some.
QByteArray readAll(const std::shared_ptr<QIODevice>& device)
{
    device->seek(0);
    return device->readAll();
}

}

// A slot ending in _data supplies the rows for the slot of the same name, which Qt Test then runs
// once per row. The parsers are called directly, while the stream reader gets its bytes through a
// FeedDevice and a ReaderProbe records what it publishes. Each test builds its own objects; the
// temporary directory is the one thing they share.
class tst_HttpModel : public QObject
{
    Q_OBJECT
private:
    // The multipart tests compare absolute file counts in this directory, so a test that leaves a
    // file behind here makes them fail. The directory goes with the test object.
    QTemporaryDir m_tempDir;

private slots:
    void initTestCase()
    {
        // Temporary part files land here, so the tests can count them.
        QVERIFY(m_tempDir.isValid());
        // On Unix, Qt takes its temporary directory from TMPDIR, so this has to be set before the
        // first part file is created. It holds for the whole process.
        qputenv("TMPDIR", QFile::encodeName(m_tempDir.path()));
    }

    // The items column alternates names and values. A piece counts only with exactly one equals
    // sign: "a" and "a==1" vanish without an error, while "=" gives an item whose name and value
    // are both empty.
    void queryItems_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("two items") << "/rooms?limit=20&cursor=5" << "/rooms" << QStringList{"limit", "20", "cursor", "5"};
        QTest::newRow("plus and escapes") << "/s?name=a%20b+c" << "/s" << QStringList{"name", "a b c"};
        QTest::newRow("utf-8 escape") << "/s?v=%E2%82%AC" << "/s" << QStringList{"v", QString(QChar(0x20ac))};
        QTest::newRow("piece without equals") << "/s?a&b=1" << "/s" << QStringList{"b", "1"};
        QTest::newRow("two equals") << "/s?a==1" << "/s" << QStringList{};
        // The query ends at a second question mark, so "y=2" is lost and x is "1", not "1?y".
        QTest::newRow("second question mark") << "/p?x=1?y=2" << "/p" << QStringList{"x", "1"};
        // The path keeps its escapes; decoding applies to the query items alone.
        QTest::newRow("no query") << "/p%20q" << "/p%20q" << QStringList{};
        QTest::newRow("empty name and value") << "/p?=&a=" << "/p" << QStringList{"", "", "a", ""};
    }
    void queryItems()
    {
        QFETCH(QString, uri);
        QFETCH(QString, path);
        QFETCH(QStringList, items);
        QCOMPARE(HttpRequest::pathOf(uri), path);
        // Flattening into one list lets a single comparison check names, values, order and count
        // together.
        QStringList flat;
        for (const HttpHeader& item : HttpRequest::parseQueryItems(uri))
            flat << item.name << item.value;
        QCOMPARE(flat, items);
    }

    // Of "a=1; b=2;; c=x=y" two cookies remain: the empty piece is skipped and "c=x=y" is dropped
    // for its second equals sign. The second header's d is absent as well, so one Cookie header is
    // read, not both.
    void cookiesAndLookups()
    {
        HttpHeaders headers;
        headers.addHeader("Cookie", "a=1; b=2;; c=x=y");
        headers.addHeader("cookie", "d=4");
        const QList<HttpCookie> cookies = HttpRequest::parseCookies(headers);
        QCOMPARE(cookies.size(), 2);
        QCOMPARE(cookies[0].name(), "a");
        QCOMPARE(cookies[1].value(), "2");
        QCOMPARE(findCookie(cookies, "b").value(), "2");
        // Cookie names are matched by case, and a miss gives a null cookie rather than an error.
        QVERIFY(findCookie(cookies, "B").isNull());
        QVERIFY(findCookie(cookies, "d").isNull());

        const QList<HttpHeader> items = HttpRequest::parseQueryItems("/x?Name=1");
        // Query item names are also matched by case, unlike header names. A miss is told by the
        // isNull flag of the returned item, as an empty value is legal.
        QVERIFY(containsName(items, "Name"));
        QVERIFY(findByName(items, "name").isNull);
    }

    void headers()
    {
        HttpHeaders headers;
        headers.addHeader("Content-Type", "text/plain");
        QCOMPARE(headers.header("content-type"), "text/plain");
        headers.addHeader("X-A", "1");
        headers.addHeader("x-a", "2");
        // Adding keeps duplicates, setting replaces them: X-A and x-a are the same name, so both
        // go and one line remains, in the spelling last given.
        headers.setHeader("X-a", "3");
        QCOMPARE(headers.toByteArray(), QByteArray("Content-Type: text/plain\r\nX-a: 3\r\n"));
        QCOMPARE(headers.contentLength(), -1);
        // A length must be a number as a whole. "12abc" gives -1, the same as a missing header,
        // and is not cut down to 12.
        headers.setHeader("Content-Length", "12abc");
        QCOMPARE(headers.contentLength(), -1);
        headers.setHeader("Content-Length", "12");
        QCOMPARE(headers.contentLength(), 12);
    }

    // An empty expected boundary means the header does not count as form data. The type and the
    // parameter name match in any case, and quotes are stripped, which lets a boundary hold a
    // space or a colon.
    void multipartBoundary_data()
    {
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QByteArray>("boundary");
        QTest::newRow("plain") << "multipart/form-data; boundary=abc" << QByteArray("abc");
        QTest::newRow("quoted") << "multipart/form-data; boundary=\"a b:c\"" << QByteArray("a b:c");
        QTest::newRow("other parameters") << "Multipart/Form-Data; charset=utf-8; BOUNDARY=xyz; x=1" << QByteArray("xyz");
        QTest::newRow("no boundary") << "multipart/form-data; charset=utf-8" << QByteArray();
        QTest::newRow("other type") << "text/plain; boundary=abc" << QByteArray();
        QTest::newRow("empty quoted") << "multipart/form-data; boundary=\"\"" << QByteArray();
    }
    void multipartBoundary()
    {
        QFETCH(QString, contentType);
        QFETCH(QByteArray, boundary);
        HttpHeaders headers;
        headers.addHeader("Content-Type", contentType);
        QCOMPARE(headers.multipartFormDataBoundary(), boundary);
        // Both answers must agree: a multipart type without a usable boundary is not treated as
        // multipart, since its parts could not be told apart.
        QCOMPARE(headers.isMultipartFormData(), !boundary.isEmpty());
    }

    void contentDispositionParameters()
    {
        // The last value is cut at its semicolon into x="a and b". The first piece loses its lone
        // quote and gives "a"; the second has no equals sign and, like "form-data" itself, gives
        // no parameter.
        const QList<HttpHeader> parameters = parseContentDispositionParameters("form-data; name=\"file\"; filename=\"a.txt\"; x=\"a;b\"");
        // A quoted value holding ";" is split apart, as the disposition is read piece by piece.
        QCOMPARE(parameters.size(), 3);
        QCOMPARE(parameters[0], HttpHeader("name", "file"));
        QCOMPARE(parameters[1], HttpHeader("filename", "a.txt"));
        QCOMPARE(parameters[2], HttpHeader("x", "a"));
    }

    // Three cases: a listed code has its own phrase, an unlisted one from 100 to 599 takes the
    // phrase of its class (418 gives "Client-Error"), and a code outside that range gives its own
    // number as text.
    void reasonPhrases_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("200") << 200 << "OK";
        QTest::newRow("408") << 408 << "Request Time-out";
        QTest::newRow("416") << 416 << "Requested range not satisfiable";
        QTest::newRow("504") << 504 << "Gateway Time-out";
        QTest::newRow("505") << 505 << "HTTP Version not supported";
        QTest::newRow("306") << 306 << "Redirection";
        QTest::newRow("418") << 418 << "Client-Error";
        QTest::newRow("599") << 599 << "Server-Error";
        QTest::newRow("150") << 150 << "Informational";
        QTest::newRow("99") << 99 << "99";
        QTest::newRow("600") << 600 << "600";
        QTest::newRow("-1") << -1 << "-1";
    }
    void reasonPhrases()
    {
        QFETCH(int, code);
        QFETCH(QString, phrase);
        // The expectation must be registered before the call that logs, and its text must match
        // exactly. A message that never comes fails the test too, so it is set only for codes
        // outside the range.
        if (code < 100 || code > 599)
            QTest::ignoreMessage(QtCriticalMsg, QString("Unexpected m_value: %1").arg(code).toUtf8().constData());
        QCOMPARE(HttpResponseStatusCode(code).reasonPhrase(), phrase);
    }

    void setCookieTexts()
    {
        HttpCookie cookie("a", "b");
        QCOMPARE(cookie.toSetCookieValue(), "a=b;");
        cookie.setPath("/x");
        cookie.setSecure(true);
        cookie.setHttpOnly(true);
        cookie.setSameSite("Strict");
        QCOMPARE(cookie.toSetCookieValue(), "a=b;Path=/x;Secure;HttpOnly;SameSite=Strict;");
        // A cookie without a name yields empty text, not a bare "=;".
        QCOMPARE(HttpCookie().toSetCookieValue(), QString());

        HttpResponse response;
        response.addCookie(HttpCookie("a", "1"));
        response.addCookie(cookie);
        // A new response already carries Connection: keep-alive. Each cookie adds a Set-Cookie
        // line of its own instead of replacing the one before.
        QCOMPARE(response.headers().toByteArray(),
                 QByteArray("Connection: keep-alive\r\nSet-Cookie: a=1;\r\nSet-Cookie: a=b;Path=/x;Secure;HttpOnly;SameSite=Strict;\r\n"));
    }

    void responseBodiesAndEntityTags()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("0123456789");
        }
        // Gives the entity tag a response sets for the file under a content type, or an empty
        // string when it sets none. The file is opened beforehand because setMessageBody rejects a
        // closed device, as the end of this test shows.
        auto etagFor = [&](const QString& contentType) {
            HttpResponse response;
            response.setContentType(contentType);
            auto* file = new QFile(path);
            file->open(QIODevice::ReadOnly);
            // The spy must exist before the body is set, since responseReady is emitted inside
            // that call.
            QSignalSpy ready(&response, &HttpResponse::responseReady);
            response.setMessageBody(file);
            // QCOMPARE leaves its function with a plain return, which does not compile in a lambda
            // returning a QString, hence the inner void lambda. A failure here is recorded, but
            // the outer lambda runs on.
            [&] { QCOMPARE(ready.size(), 1); }();
            return response.headers().header("ETag");
        };
        const QString etag = etagFor("application/octet-stream");
        QVERIFY(QRegularExpression("^[0-9a-f]{40}$").match(etag).hasMatch());
        // The type is compared by case for the tag: the same type in other capitals gets none.
        QCOMPARE(etagFor("Application/Octet-Stream"), QString());
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // The content and size stay as they were and the time alone moves back an hour, so a
        // differing tag proves that the modification time goes into it.
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        touched.close();
        QVERIFY(etagFor("application/octet-stream") != etag);

        // Bytes replace a device body, which is closed.
        HttpResponse response;
        auto* device = new QBuffer;
        device->open(QIODevice::ReadOnly);
        response.setMessageBody(device);
        response.setMessageBody(QByteArray("new"));
        // The old pointer is still used after its replacement, so the response must close the
        // device without deleting it on the spot.
        QVERIFY(!device->isOpen());
        QCOMPARE(response.messageBody()->readAll(), QByteArray("new"));

        QSignalSpy ready(&response, &HttpResponse::responseReady);
        // A null device does not make the response ready, whereas a device that was never opened
        // does: it logs, leaves the body null and still emits responseReady, so the answer can go
        // out without a body.
        response.setMessageBody(static_cast<QIODevice*>(nullptr));
        QCOMPARE(ready.size(), 0);
        QTest::ignoreMessage(QtCriticalMsg, "Failed to set QIODevice for Read/Write");
        auto* closed = new QBuffer(&response);
        response.setMessageBody(closed);
        QCOMPARE(ready.size(), 1);
        QCOMPARE(response.messageBody(), nullptr);
    }

    // A suffix range such as "bytes=-5" and a start too large for 64 bits both parse as null. When
    // several ranges are given, the first match wins: "x bytes=7-, bytes=1-" starts at 7.
    void ranges_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<qint64>("first");
        QTest::newRow("open") << "bytes=0-" << false << qint64(0);
        QTest::newRow("closed") << "bytes=4-6" << false << qint64(4);
        QTest::newRow("suffix") << "bytes=-5" << true << qint64(0);
        QTest::newRow("too large") << "bytes=99999999999999999999-" << true << qint64(0);
        QTest::newRow("inside text") << "x bytes=7-, bytes=1-" << false << qint64(7);
    }
    void ranges()
    {
        QFETCH(QString, value);
        QFETCH(bool, isNull);
        QFETCH(qint64, first);
        const HttpRange range = HttpRange::parse(value);
        QCOMPARE(range.isNull, isNull);
        if (!isNull)
            QCOMPARE(range.first, first);
        HttpHeaders headers;
        // An open range runs to the last byte: of 10 bytes from 4 on, the last is 10 - 1 = 9 and
        // the length 10 - 4 = 6.
        HttpRange::parse("bytes=4-").writeHeaders(headers, 10);
        QCOMPARE(headers.toByteArray(), QByteArray("Content-Range: bytes 4-9/10\r\nContent-Length: 6\r\n"));
    }

    void sessions()
    {
        HttpSession a;
        HttpSession b;
        QVERIFY(a.sessionId() != b.sessionId());
        QVERIFY(QRegularExpression("^[0-9a-f]{40}$").match(a.sessionId()).hasMatch());

        HttpServer server;
        HttpSessionPool* pool = server.sessionPool();
        auto* old = server.createHttpSession();
        auto* young = server.createHttpSession();
        pool->addSession(old);
        pool->addSession(young);
        // The spy is made while old still exists; after the sweep that deletes it, old and young
        // must not be touched.
        QSignalSpy destroyed(old, &HttpSession::isAboutToBeDestroyed);
        // The two sessions may have been created in different milliseconds. Counting from the
        // later one makes both expired in the second sweep. The sweep takes its clock as a
        // function, so no lifetime has to be waited for.
        const qint64 newest = qMax(old->createdUtcMillis(), young->createdUtcMillis());
        // Exactly the lifetime old survives.
        pool->sweep([&] { return old->createdUtcMillis() + HttpSessionPool::kSessionLifetimeMillis; });
        QCOMPARE(pool->size(), 2);
        // One millisecond past the lifetime is enough, as a session goes when its age exceeds the
        // lifetime, not when it equals it.
        pool->sweep([&] { return newest + HttpSessionPool::kSessionLifetimeMillis + 1; });
        QCOMPARE(destroyed.size(), 1);
        QCOMPARE(pool->size(), 0);

        // A session deleted by its owner leaves the pool.
        auto* owned = server.createHttpSession();
        pool->addSession(owned);
        delete owned;
        QCOMPARE(pool->size(), 0);
    }

    void readerPublishesOneRequestPerTurn()
    {
        FeedDevice device;
        ReaderProbe probe(&device);
        // Two requests arrive in one append. The first is published before append returns; the
        // second stays buffered until the event loop runs, which is why it is awaited with
        // QTRY_COMPARE. The method is accepted in lower case.
        device.append("get /a?x=1 HTTP/1.1\r\nHost:h\r\nX:  two\r\nY: a:b:c\r\n\r\nGET /b HTTP/1.1\r\nHost: h\r\n\r\n");
        QCOMPARE(probe.requests.size(), size_t(1));
        const HttpRequest& first = *probe.requests[0];
        QCOMPARE(first.method(), HttpRequestMethod::Get);
        QCOMPARE(first.path(), "/a");
        QCOMPARE(first.headers().header("host"), "h");
        // One space after the colon is removed, and none is required: "X:  two" keeps its second
        // space and "Host:h" is read as well. A line splits at its first colon, so "a:b:c" stays
        // whole.
        QCOMPARE(first.headers().header("x"), " two");
        QCOMPARE(first.headers().header("y"), "a:b:c");
        QTRY_COMPARE(probe.requests.size(), size_t(2));
        QCOMPARE(probe.requests[1]->path(), "/b");
        QCOMPARE(probe.errors, 0);
    }

    void readerSizedBodies()
    {
        FeedDevice device;
        ReaderProbe probe(&device);
        device.append("POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\n");
        // Four of the five announced bytes publish nothing; the fifth completes the request within
        // its own append.
        for (char c : QByteArray("abcd")) {
            device.append(QByteArray(1, c));
            QCOMPARE(probe.requests.size(), size_t(0));
        }
        device.append("e");
        QCOMPARE(probe.requests.size(), size_t(1));
        QCOMPARE(probe.requests[0]->messageBody(), QByteArray("abcde"));

        // No length and no type: an empty body at once. A GET announcing a body is refused rather
        // than its body read as the next request.
        device.append("POST /q HTTP/1.1\r\nHost: h\r\n\r\n");
        QCOMPARE(probe.requests.size(), size_t(2));
        QVERIFY(probe.requests[1]->messageBody().isEmpty());
        device.append("GET /g HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\n0123456789\r\n");
        QCOMPARE(probe.requests.size(), size_t(3));
        QCOMPARE(probe.requests[2]->refusalStatusCode(), 400);
        // The wait lets the event loop turn, which is when a further buffered request would be
        // published. The count staying at 3 shows that the digits were not taken for one.
        QTest::qWait(20);
        QCOMPARE(probe.requests.size(), size_t(3));
        QCOMPARE(probe.errors, 0);
    }

    void multipartFedOneByteAtATime()
    {
        // The first part's data holds near misses of the delimiter, such as "\r\n--xy", which the
        // reader must give back as data once the match breaks off. The line break before a
        // delimiter belongs to the delimiter, not to the data. The second part is empty and the
        // third has no headers, just the blank line that ends them.
        const QByteArray body = "--xyz\r\n"
                                "Content-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
                                "\r\n"
                                "line\r\n--xy\r\n--x-\r\r\n"
                                "\r\n--xyz\r\n"
                                "Content-Disposition: form-data; name=\"empty\"\r\n"
                                "\r\n"
                                "\r\n--xyz\r\n"
                                "\r\n"
                                "tail\r\n--xyz--\r\n";
        const QByteArray head = "POST /up HTTP/1.1\r\nHost: h\r\nContent-Type: multipart/form-data; boundary=\"xyz\"\r\n"
                                "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
        // Single bytes split each delimiter at all its positions, pieces of 7 split some of them,
        // and the last step feeds the whole body at once. All three must give the same form.
        for (int step : {1, 7, int(body.size())}) {
            FeedDevice device;
            ReaderProbe probe(&device);
            device.append(head);
            for (qsizetype i = 0; i < body.size(); i += step) {
                // Checked before each piece: the request may appear only after the last one.
                QCOMPARE(probe.requests.size(), size_t(0));
                device.append(body.mid(i, step));
                QCOMPARE(probe.errors, 0);
            }
            QCOMPARE(probe.errors, 0);
            QCOMPARE(probe.requests.size(), size_t(1));
            const HttpMultipartFormData form = probe.requests[0]->multipartFormData();
            QCOMPARE(form.boundary, "xyz");
            QCOMPARE(form.parts.size(), 3);
            QCOMPARE(readAll(form.parts[0].data), QByteArray("line\r\n--xy\r\n--x-\r\r\n"));
            QCOMPARE(findByName(form.parts[0].contentDispositionParameters, "filename").value, "a.txt");
            // An empty part counts as having no data, so its device is not read here, though the
            // part itself is kept.
            QVERIFY(!form.parts[1].hasData());
            QCOMPARE(form.parts[1].headers.contentDisposition(), "form-data; name=\"empty\"");
            QCOMPARE(readAll(form.parts[2].data), QByteArray("tail"));
            // Counted while the form and the probe are still in scope, as the part files live as
            // long as the data does. By the end of each round they must be gone, or the next round
            // would count more than three.
            QCOMPARE(temporaryFilesIn(m_tempDir.path()), 3);
        }
        QCOMPARE(temporaryFilesIn(m_tempDir.path()), 0);
    }

    // The length sent always matches the body, so the error comes from the content and not from
    // missing bytes. The reader is strict: text before the first delimiter and spaces after a
    // delimiter are errors too.
    void malformedMultipart_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("preamble") << QByteArray("hello\r\n--b\r\n\r\nx\r\n--b--\r\n");
        QTest::newRow("spaces after delimiter") << QByteArray("--b\r\n\r\nx\r\n--b  \r\n");
        QTest::newRow("one hyphen after delimiter") << QByteArray("--b\r\n\r\nx\r\n--b-x\r\n");
        QTest::newRow("part header without colon") << QByteArray("--b\r\nnocolon\r\n\r\nx\r\n--b--\r\n");
        QTest::newRow("first line with transport padding") << QByteArray("--b \r\n\r\nx\r\n--b--\r\n");
    }
    void malformedMultipart()
    {
        QFETCH(QByteArray, body);
        FeedDevice device;
        ReaderProbe probe(&device);
        device.append("PUT /up HTTP/1.1\r\nHost: h\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Malformed parts raise a reader error and publish nothing, unlike a refused framing,
        // which is published as a request with a refusal status.
        QCOMPARE(probe.errors, 1);
        QCOMPARE(probe.requests.size(), size_t(0));
        // Any part file already begun must be gone at this point, while the reader is still in
        // scope and before the event loop runs again.
        QCOMPARE(temporaryFilesIn(m_tempDir.path()), 0);
    }
};

KORVEL_TEST_CLASS(tst_HttpModel)
#include "tst_httpmodel.moc"
