// The HTTP library over real sockets on 127.0.0.1, plain and TLS: malformed and oversized input,
// byte-exact replies, keep-alive, ranges, pipelining, multipart uploads and the time-outs, with
// raw sockets and curl as clients.

#include <test_support/TestMain.h>

#include "TestHttpServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

namespace
{
// Logged as critical when a request fails to parse or stalls half-way. Tests pass it to
// ignoreMessage, which matches the whole text, so a change of wording in the reader has to be made
// here too.
const char kReaderError[] = "HttpRequestStreamReader error occurred.";

// The length counts the closing CR LF. "GET /" takes 5 bytes and the tail 11, so 32769 gives 32753
// bytes of padding. A length under 16 would ask for a negative count.
QByteArray requestLineOfLength(int length)
{
    // "GET /" + padding + " HTTP/1.1\r\n"
    const QByteArray tail = " HTTP/1.1\r\n";
    return "GET /" + QByteArray(length - 5 - tail.size(), 'a') + tail;
}

// The length counts the Host line (9 bytes), "X: " (3), the CR LF that ends the X line and the CR
// LF of the empty line, 16 in all. For 32769 the value is therefore 32753 bytes long.
QByteArray headerBlockOfLength(int length)
{
    // The Host line, one more header line and the empty line make up the block.
    return "Host: x\r\nX: " + QByteArray(length - 9 - 3 - 2 - 2, 'v') + "\r\n\r\n";
}

// Cuts at the first empty line, so a body that holds CR LF CR LF itself stays whole. The head must
// be complete: with no empty line indexOf gives -1 and the result would start at byte 3.
QByteArray bodyOf(const QByteArray& response)
{
    return response.mid(response.indexOf("\r\n\r\n") + 4);
}
}

// Qt Test calls the private slots as test functions and runs each one once for every row its _data
// partner adds. All tests but timeouts() share the servers in m_servers, so their request counts
// grow from test to test and are compared with a value taken beforehand.
class tst_HttpServer : public QObject
{
    Q_OBJECT
private:
    // Receives the temporary files of uploads, which the upload tests count. Declared before
    // m_servers, it is destroyed after it, so the directory outlives the servers that write to it.
    QTemporaryDir m_tempDir;
    TestHttpServers m_servers;

    TestHttpServer& server(bool tls) { return m_servers.server(tls); }
    const TestCertificates* certificatesFor(bool tls) const { return m_servers.certificatesFor(tls); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tempDir.isValid());
        // Qt takes its temporary path from TMPDIR on Unix. It is set before the servers start, so
        // that no upload can place a file outside the directory being counted.
        qputenv("TMPDIR", QFile::encodeName(m_tempDir.path()));
        QVERIFY(m_servers.start());
    }

    void malformedInputClosesWithoutResponse_data()
    {
        // The callbacks given to addTransportRows never stream a value for this column; they fill
        // the columns after it, in the order in which they are declared here.
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("input");
        // One byte over the longest request line that limitsThatPass() gets answered.
        const QByteArray longLine = requestLineOfLength(32769);
        // Each row breaks one rule. In the preamble and padded delimiter rows the Content-Length
        // (22 and 17) matches the bytes sent, so the refusal comes from the multipart syntax and
        // not from a body that is short or long.
        const QList<std::pair<const char*, QByteArray>> rows = {
            {"32769-byte request line", longLine},
            {"doubled space", "GET  / HTTP/1.1\r\n\r\n"},
            {"trailing space", "GET / HTTP/1.1 \r\n\r\n"},
            {"unknown method", "FETCH / HTTP/1.1\r\n\r\n"},
            {"request line ends in bare LF", "GET / HTTP/1.1\n\r\n"},
            {"bare LF as the empty line", "GET / HTTP/1.1\r\nHost: x\r\n\n"},
            {"header without colon", "GET / HTTP/1.1\r\nHost\r\n\r\n"},
            {"32771 bytes without a line end", QByteArray(32771, 'G')},
            {"POST with Content-Type and no Content-Length", "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n\r\n"},
            {"multipart preamble", "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 22\r\n\r\npre\r\n--b\r\n\r\nx\r\n--b--\r\n"},
            {"multipart delimiter with spaces", "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 17\r\n\r\n--b\r\n\r\nx\r\n--b  \r\n"},
            {"multipart without Content-Length", "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n\r\n--b\r\n\r\nx\r\n--b--\r\n"},
        };
        for (const auto& [name, input] : rows)
            addTransportRows(name, [input = input](QTestData& row) { row << input; });
    }
    void malformedInputClosesWithoutResponse()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, input);
        // The server is shared by all rows, so what counts is that the number does not move, not
        // its value.
        const int before = server(tls).requestCount();
        RawClient client(certificatesFor(tls));
        QVERIFY(client.connectTo(server(tls).port()));
        // Has to be registered before the input goes out, as the message may be logged as soon as
        // the server reads it. Qt Test also fails the test if an ignored message never arrives,
        // which makes this a check that the reader reported the error.
        QTest::ignoreMessage(QtCriticalMsg, kReaderError);
        client.send(input);
        // Waiting for the close first means that the comparison below covers everything the server
        // sent, even bytes that came late.
        QVERIFY(client.waitForClose());
        QCOMPARE(client.received, QByteArray());
        QCOMPARE(server(tls).requestCount(), before);
    }

    // Over a limit the request is answered with its status and a text, then the connection
    // closes; the web layer never sees it.
    void oversizeInputIsRefused_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("statusLine");
        // The request line is short here, so the header block alone is over its limit, by a single
        // byte: 32768 still passes in limitsThatPass().
        addTransportRows("32769-byte header block", [](QTestData& row) {
            row << "GET / HTTP/1.1\r\n" + headerBlockOfLength(32769) << QByteArray("HTTP/1.1 431 ");
        });
        // 200 MiB is 209715200 bytes, and this is one more. No body follows, so the refusal has to
        // come from the announced length alone.
        addTransportRows("Content-Length 209715201", [](QTestData& row) {
            row << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 209715201\r\n\r\n") << QByteArray("HTTP/1.1 413 ");
        });
    }
    void oversizeInputIsRefused()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, statusLine);
        const int before = server(tls).requestCount();
        RawClient client(certificatesFor(tls));
        QVERIFY(client.connectTo(server(tls).port()));
        client.send(input);
        QVERIFY(client.waitForClose());
        QVERIFY2(client.received.startsWith(statusLine), client.received.left(100).constData());
        QVERIFY(client.received.contains("too large"));
        // The refusal was written without the request being counted by the test server's handler
        // side.
        QCOMPARE(server(tls).requestCount(), before);
    }

    void limitsThatPass_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("input");
        addTransportRows("32768-byte request line", [](QTestData& row) { row << requestLineOfLength(32768) + "Host: x\r\n\r\n"; });
        addTransportRows("32768-byte header block", [](QTestData& row) { row << "GET / HTTP/1.1\r\n" + headerBlockOfLength(32768); });
        addTransportRows("lower-case method", [](QTestData& row) { row << QByteArray("get /hello HTTP/1.1\r\nHost: x\r\n\r\n"); });
        // The counterpart of the malformed row that has a Content-Type but no Content-Length: with
        // neither header the request is taken as one without a body.
        addTransportRows("POST without length or type", [](QTestData& row) { row << QByteArray("POST /echo HTTP/1.1\r\nHost: x\r\n\r\n"); });
    }
    void limitsThatPass()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, input);
        RawClient client(certificatesFor(tls));
        QVERIFY(client.connectTo(server(tls).port()));
        client.send(input);
        QVERIFY(client.waitForResponses(1));
        // None of these requests has a Connection header, so the server closes after its one
        // response.
        QVERIFY(client.waitForClose());
        QVERIFY(client.received.startsWith("HTTP/1.1 "));
    }

    void byteExactReplies_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        // Chooses how the end of the reply is found: false waits for the server to close and
        // compares everything received, true expects two responses on a connection that remains
        // usable.
        QTest::addColumn<bool>("staysOpen");
        addTransportRows("no Connection header closes", [](QTestData& row) {
            row << QByteArray("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n")
                << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello")
                << false;
        });
        // Both requests go out in one write. The second is HTTP/1.0 and has keep-alive as the
        // second item of a list, yet its reply is the same as the first, status line included.
        addTransportRows("keep-alive in any case, twice", [](QTestData& row) {
            const QByteArray one = "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello";
            row << QByteArray("GET /hello HTTP/1.1\r\nHost: x\r\nConnection: KEEP-ALIVE\r\n\r\nGET /hello HTTP/1.0\r\nConnection: Upgrade, keep-alive\r\n\r\n")
                << one + one << true;
        });
        // Each cookie gets a Set-Cookie line of its own, and the reply holds one Connection and
        // one Content-Length, the latter matching the single body byte.
        addTransportRows("cookies, framing headers replaced", [](QTestData& row) {
            row << QByteArray("GET /cookies HTTP/1.1\r\nHost: x\r\n\r\n")
                << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nSet-Cookie: a=1;\r\n"
                              "Set-Cookie: KorvelUserSessionId=00ff;Path=/api/v1;Secure;HttpOnly;SameSite=Strict;\r\n"
                              "Content-Length: 1\r\n\r\nc")
                << false;
        });
        addTransportRows("no reply", [](QTestData& row) {
            row << QByteArray("GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n")
                << QByteArray("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n") << false;
        });
        // The range is honoured although the reply does not advertise Accept-Ranges. From byte 2
        // of 10 to the end is bytes 2-9, thus a length of 8.
        addTransportRows("text file ranged without Accept-Ranges", [](QTestData& row) {
            row << QByteArray("GET /text-file HTTP/1.1\r\nHost: x\r\nRange: bytes=2-\r\n\r\n")
                << QByteArray("HTTP/1.1 206 Partial Content\r\nConnection: close\r\nContent-Type: text/plain\r\n"
                              "Content-Range: bytes 2-9/10\r\nContent-Length: 8\r\n\r\n23456789")
                << false;
        });
        // The Range header has no effect on a 404: all 10 bytes go out, with no Content-Range.
        addTransportRows("range on a status other than 200", [](QTestData& row) {
            row << QByteArray("GET /not-found-file HTTP/1.1\r\nHost: x\r\nRange: bytes=2-\r\n\r\n")
                << QByteArray("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 10\r\n\r\n0123456789") << false;
        });
        addTransportRows("header over 2048 bytes", [](QTestData& row) {
            row << QByteArray("GET /big-header HTTP/1.1\r\nHost: x\r\n\r\n")
                << "HTTP/1.1 200 OK\r\nConnection: close\r\nX-Big: " + QByteArray(5000, 'h') + "\r\nContent-Length: 1\r\n\r\nx"
                << false;
        });
        // The echo puts method and target on one line and the body after it: "Patch /echo?a=1" is
        // 15 bytes, the line feed 1 and "xyz" 3, which gives the 19.
        addTransportRows("query and sized body", [](QTestData& row) {
            row << QByteArray("PATCH /echo?a=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nxyz")
                << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 19\r\n\r\nPatch /echo?a=1\nxyz") << false;
        });
    }
    void byteExactReplies()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(bool, staysOpen);
        RawClient client(certificatesFor(tls));
        QVERIFY(client.connectTo(server(tls).port()));
        client.send(request);
        if (staysOpen) {
            // Both replies must be in before the third request is sent, so that this one really
            // arrives on a connection that has finished its earlier work.
            QVERIFY(client.waitForResponses(2));
            // A further request proves the connection is still served.
            client.send("GET /hello HTTP/1.1\r\nHost: x\r\n\r\n");
            // The third request carries no keep-alive, so the server closes after it and the wait
            // ends.
            QVERIFY(client.waitForClose());
            QCOMPARE(client.responses().size(), 3);
            // The third response follows the expected bytes, hence the comparison of the leading
            // part alone.
            QCOMPARE(client.received.left(reply.size()), reply);
        } else {
            QVERIFY(client.waitForClose());
            QCOMPARE(client.received, reply);
        }
    }

    void controlCharactersInHeadersAreLeftOut()
    {
        RawClient client;
        QVERIFY(client.connectTo(server(false).port()));
        // The pattern is anchored at both ends, so the log line must name the header and nothing
        // after it, such as its value.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Response header left out, it holds a control character: X-Name$"));
        // Here the control character is in the header's name, and the log shows it as %07 instead
        // of the raw byte.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Response header left out, it holds a control character: X-Bell%07$"));
        client.send("GET /inject HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(client.waitForClose());
        // A tab within a value is let through, while the two headers named in the warnings are
        // missing and the rest of the response is sent as usual.
        QCOMPARE(client.received, QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nX-Tab: a\tb\r\nContent-Length: 2\r\n\r\nok"));
    }

    void ranges_data()
    {
        QTest::addColumn<bool>("tls");
        // Complete header lines, each with its own CR LF, since ranges() adds just the empty line
        // after them. "@etag" stands for the file's ETag, which is not known until the test has
        // asked for it.
        QTest::addColumn<QByteArray>("extraHeaders");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<QByteArray>("body");
        // The file has 10 bytes, so 9 is the last valid start and 10 gives a 416. A 206 always
        // runs to the end of the file, as "4-6" shows with its 6 bytes. An If-Range that is not
        // the current ETag, a date included, turns the range off and the whole file is sent.
        const QList<std::tuple<const char*, QByteArray, QByteArray, QByteArray, QByteArray>> rows = {
            {"0-", "Range: bytes=0-\r\n", "206 Partial Content", "bytes 0-9/10", "0123456789"},
            {"4-6 honours the start only", "Range: bytes=4-6\r\n", "206 Partial Content", "bytes 4-9/10", "456789"},
            {"10- is 416", "Range: bytes=10-\r\n", "416 Requested range not satisfiable", "", ""},
            {"suffix range is ignored", "Range: bytes=-5\r\n", "200 OK", "", "0123456789"},
            {"If-Range date", "Range: bytes=4-\r\nIf-Range: Wed, 21 Oct 2015 07:28:00 GMT\r\n", "200 OK", "", "0123456789"},
            {"If-Range other tag", "Range: bytes=4-\r\nIf-Range: 0000\r\n", "200 OK", "", "0123456789"},
            {"If-Range the ETag", "Range: bytes=4-\r\nIf-Range: @etag\r\n", "206 Partial Content", "bytes 4-9/10", "456789"},
        };
        for (const auto& [name, headers, status, contentRange, body] : rows) {
            // Named captures: clang before 16 cannot capture structured bindings.
            addTransportRows(name, [headers = headers, status = status, contentRange = contentRange, body = body](QTestData& row) {
                row << headers << status << contentRange << body;
            });
        }
    }
    void ranges()
    {
        QFETCH(bool, tls);
        QFETCH(QByteArray, extraHeaders);
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(QByteArray, body);
        RawClient client(certificatesFor(tls));
        QVERIFY(client.connectTo(server(tls).port()));
        // The first request has no range and fetches the ETag. Keep-alive lets the ranged request
        // follow on the same connection.
        client.send("GET /file HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(client.waitForResponses(1));
        const QByteArray whole = client.responses().first();
        QCOMPARE(headerValue(whole, "Accept-Ranges"), QByteArray("bytes"));
        const QByteArray etag = headerValue(whole, "ETag");
        // Checking the size also guards the replacement below: with an empty tag the matching
        // If-Range row would test something else.
        QCOMPARE(etag.size(), 40);

        // Leaves rows without the placeholder unchanged.
        extraHeaders.replace("@etag", etag);
        client.send("GET /file HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n" + extraHeaders + "\r\n");
        QVERIFY(client.waitForResponses(2));
        const QByteArray ranged = client.responses().at(1);
        QCOMPARE(ranged.left(ranged.indexOf("\r\n")), "HTTP/1.1 " + status);
        QCOMPARE(headerValue(ranged, "Content-Range"), contentRange);
        // For the 416 the expected body is empty, so a Content-Length of 0 is required. Without it
        // a client on a kept connection could not tell where the response ends.
        QCOMPARE(headerValue(ranged, "Content-Length"), QByteArray::number(body.size()));
        QCOMPARE(bodyOf(ranged), body);
        // The connection carries on, after a 416 too.
        client.send("GET /hello HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(client.waitForResponses(3));
        QVERIFY(!client.closed);
    }

    // HTTP/1.1 has no identifier that ties a response to its request, so a client relies on order
    // alone. The two bodies differ to show which request each response belongs to.
    void pipelinedResponsesGoOutInRequestOrder()
    {
        for (bool tls : {false, true}) {
            RawClient client(certificatesFor(tls));
            QVERIFY(client.connectTo(server(tls).port()));
            // One write for both requests, so the second is on its way without the client having
            // seen the first response.
            client.send("GET /hold HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\nGET /release HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
            QVERIFY(client.waitForResponses(2));
            const QList<QByteArray> responses = client.responses();
            QCOMPARE(bodyOf(responses[0]), QByteArray("held"));
            QCOMPARE(bodyOf(responses[1]), QByteArray("released"));
            QVERIFY(!client.closed);
        }
    }

    void curlClients_data()
    {
        QTest::addColumn<bool>("tls");
        // No further columns are needed, so the callback adds nothing to the rows.
        addTransportRows("curl", [](QTestData&) {});
    }
    void curlClients()
    {
        QFETCH(bool, tls);
        TestHttpServer& s = server(tls);
        // Silent mode keeps the progress meter out of the captured streams. Fixing HTTP/1.1 stops
        // curl from offering HTTP/2 during the TLS handshake.
        QStringList common{"-s", "--http1.1"};
        // The certificate is checked against the tests' own authority, which curl would not find
        // in the system's store.
        if (tls)
            common << "--cacert" << m_servers.certificates.caPath;

        ProcessResult plain = runProcess("curl", common + QStringList{"-i", s.url("/hello")});
        QCOMPARE(plain.exitCode, 0);
        QCOMPARE(plain.output, QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello"));

        // Two URLs in one curl process give it the chance to reuse the connection. The proof is in
        // the verbose log, which goes to standard error, so standard output holds just the two
        // bodies.
        ProcessResult kept = runProcess("curl", common + QStringList{"-v", "-H", "Connection: keep-alive", s.url("/hello"), s.url("/hello")});
        QCOMPARE(kept.exitCode, 0);
        QCOMPARE(kept.output, QByteArray("hellohello"));
        QVERIFY2(kept.errors.contains("Re-using existing connection"), kept.errors.constData());

        ProcessResult range = runProcess("curl", common + QStringList{"-i", "-r", "4-6", s.url("/file")});
        QCOMPARE(range.exitCode, 0);
        QVERIFY(range.output.startsWith("HTTP/1.1 206 Partial Content\r\n"));
        QCOMPARE(headerValue(range.output, "Content-Range"), QByteArray("bytes 4-9/10"));
        QCOMPARE(bodyOf(range.output), QByteArray("456789"));

        // curl writes its boundary unquoted; the quoted form is given in its place.
        ProcessResult form = runProcess("curl", common + QStringList{"-F", "file=@" + s.filePath() + ";filename=a.txt", "-F", "note=hi", s.url("/echo")});
        QCOMPARE(form.exitCode, 0);
        // The echo lists a part as name, file name and content. The empty line before the list is
        // where a plain body would stand; "note" has no file name, so its middle field is empty.
        QCOMPARE(form.output, QByteArray("Post /echo\n\n[file|a.txt|0123456789]\n[note||hi]"));

        // The boundary holds a space, which is why it must be quoted, and it comes after another
        // parameter. The quotes are not part of it: the delimiters in the data go without them.
        ProcessResult quoted = runProcess("curl", common + QStringList{
            "-H", "Content-Type: multipart/form-data; charset=utf-8; boundary=\"quoted b\"",
            "--data-binary", "--quoted b\r\nContent-Disposition: form-data; name=\"q\"\r\n\r\nvalue\r\n--quoted b--\r\n", s.url("/echo")});
        QCOMPARE(quoted.exitCode, 0);
        QCOMPARE(quoted.output, QByteArray("Post /echo\n\n[q||value]"));
        // Polled, since the server may remove its files a little after curl has ended.
        QTRY_COMPARE(temporaryFilesIn(m_tempDir.path()), 0);

        // An upload far larger than the socket's read buffer and the reader's windows, with CR LF
        // and hyphens inside the data.
        const QString bigPath = QDir(m_servers.certificates.dir.path()).filePath("big.bin");
        QByteArray big;
        // The pieces start "0\r\n--", "1 ", "2 " and reach "5\r" and "7\r\n--"; 35 takes the first
        // form, as 7 is tested before 5. CR LF and two hyphens are how a delimiter begins, a lone
        // CR is a shorter false start. The growing numbers shift these marks, so that they do not
        // fall at one fixed spacing.
        for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
            big += QByteArray::number(i) + (i % 7 == 0 ? "\r\n--" : i % 5 == 0 ? "\r" : " ");
        QFile bigFile(bigPath);
        QVERIFY(bigFile.open(QIODevice::WriteOnly));
        bigFile.write(big);
        // Closing writes out what QFile still buffers, before curl opens the file.
        bigFile.close();
        ProcessResult upload = runProcess("curl", common + QStringList{"-F", "big=@" + bigPath, "-F", "small=1", s.url("/digest")});
        QCOMPARE(upload.exitCode, 0);
        // One line per part with its size and SHA-1, so 5 MiB need not be echoed. The "1 " opening
        // the second line is the size of the value "1".
        QCOMPARE(upload.output, QByteArray::number(big.size()) + ' ' + QCryptographicHash::hash(big, QCryptographicHash::Sha1).toHex() + "\n1 "
                                    + QCryptographicHash::hash("1", QCryptographicHash::Sha1).toHex() + '\n');
        QTRY_COMPARE(temporaryFilesIn(m_tempDir.path()), 0);
    }

    // The first part is complete and the second breaks off in its data. About 122 of the 1000
    // announced bytes are sent, so the server is still waiting for more when the client goes away.
    void droppedUploadLeavesNoFile()
    {
        for (bool tls : {false, true}) {
            RawClient client(certificatesFor(tls));
            QVERIFY(client.connectTo(server(tls).port()));
            client.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=b\r\n"
                        "Content-Length: 1000\r\n\r\n"
                        "--b\r\nContent-Disposition: form-data; name=\"done\"\r\n\r\nfirst\r\n"
                        "--b\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nhalf of the da");
            // One file for the finished part and one for the part being received. Seeing both
            // first matters: otherwise the count of 0 below could be met before any file existed.
            QTRY_COMPARE(temporaryFilesIn(m_tempDir.path()), 2);
            client.abort();
            QTRY_COMPARE(temporaryFilesIn(m_tempDir.path()), 0);
        }
    }

    void timeouts()
    {
        // A server of its own, so that the short time-outs do not cut off connections in the other
        // tests.
        TestHttpServer shortServer;
        shortServer.http().setIdleTimeout(std::chrono::milliseconds(200));
        shortServer.http().setReadTimeout(std::chrono::milliseconds(200));
        QVERIFY(shortServer.listen());

        // Nothing ever sent: the idle time-out.
        RawClient silent;
        QVERIFY(silent.connectTo(shortServer.port()));
        QTest::ignoreMessage(QtWarningMsg, "HTTP connection closed after its idle time-out.");
        QVERIFY(silent.waitForClose());
        QCOMPARE(silent.received, QByteArray());

        // A request that stops half-way: the read time-out, no response.
        RawClient slow;
        QVERIFY(slow.connectTo(shortServer.port()));
        QTest::ignoreMessage(QtCriticalMsg, kReaderError);
        QTest::ignoreMessage(QtWarningMsg, "HTTP request not complete within the read time-out.");
        // The last header line has no CR LF, so the header block stays incomplete.
        slow.send("GET /hello HTTP/1.1\r\nHost: x");
        QVERIFY(slow.waitForClose());
        QCOMPARE(slow.received, QByteArray());

        // Headers that trickle in never outlast the read time-out of their first byte.
        RawClient trickle;
        QVERIFY(trickle.connectTo(shortServer.port()));
        QTest::ignoreMessage(QtCriticalMsg, kReaderError);
        QTest::ignoreMessage(QtWarningMsg, "HTTP request not complete within the read time-out.");
        trickle.send("GET /hello HTTP/1.1\r\nHost: x\r\n");
        // A byte every 50 ms would keep renewing a 200 ms timer restarted by each arrival, so
        // closing shows that the time runs from the start. The count is a stop after about 10
        // seconds, and 200 bytes are far below the header limit.
        for (int i = 0; i < 200 && !trickle.closed; ++i) {
            trickle.send("X");
            QTest::qWait(50);
        }
        QVERIFY(trickle.closed);
        QCOMPARE(trickle.received, QByteArray());

        // A body that keeps coming is not cut off, however long it takes in all.
        RawClient upload;
        QVERIFY(upload.connectTo(shortServer.port()));
        upload.send("POST /echo HTTP/1.1\r\nHost: x\r\nContent-Length: 12\r\n\r\n");
        // Twelve waits of 20 ms take at least 240 ms, longer than the 200 ms read time-out, while
        // each gap stays well below it. The request can complete only if arriving body bytes
        // extend the time.
        for (int i = 0; i < 12; ++i) {
            QTest::qWait(20);
            upload.send("b");
        }
        QVERIFY(upload.waitForClose());
        QCOMPARE(bodyOf(upload.received), QByteArray("Post /echo\nbbbbbbbbbbbb"));

        // Idle after a kept-alive response.
        RawClient kept;
        QVERIFY(kept.connectTo(shortServer.port()));
        QTest::ignoreMessage(QtWarningMsg, "HTTP connection closed after its idle time-out.");
        kept.send("GET /hello HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(kept.waitForClose());
        // The response came before the close, so it was the idle time-out that ended the
        // connection and not a failed request.
        QCOMPARE(kept.responses().size(), 1);

        // A response the web layer never announces is not idleness; the peer ends it.
        RawClient waiting;
        QVERIFY(waiting.connectTo(shortServer.port()));
        waiting.send("GET /never HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
        // Three times either time-out, so a timer wrongly left running would have closed the
        // connection by now.
        QTest::qWait(600);
        QVERIFY(!waiting.closed);
        QVERIFY(shortServer.unansweredContext());
        // The context goes with the connection.
        waiting.abort();
        // Polled, because the server learns of the abort through its own socket events, some time
        // after the client's call.
        QTRY_VERIFY(!shortServer.unansweredContext());
    }
};

KORVEL_TEST_CLASS(tst_HttpServer)
#include "tst_httpserver.moc"
