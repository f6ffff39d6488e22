/*
 * Compares the HTML made from Markdown in the two modes, Safe and Raw. The first table holds
 * constructs that must come out alike in both; the second gives each input an expected text per
 * mode. In Safe mode HTML written by the author turns into visible text, and links or images keep
 * their target only for http, https and mailto in these rows, while the element itself remains.
 * Raw passes tags and targets through, with the usual escaping in attributes.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/MarkdownToHtml.h>

#include <QTest>

class tst_MarkdownToHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void render_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        // QCOMPARE treats a null and an empty QString as equal, so either result passes.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("pipe table") << "| a | b |\n|---|---|\n| 1 | 2 |\n"
                                    << "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n"
                                       "<tbody>\n<tr>\n<td>1</td>\n<td>2</td>\n</tr>\n</tbody>\n</table>\n";
        QTest::newRow("strikethrough") << "~~struck~~" << "<p><del>struck</del></p>\n";
        // The input element comes from the renderer, not from the author's text, so Safe mode
        // leaves it unescaped.
        QTest::newRow("task list") << "- [x] done\n"
                                   << "<ul>\n<li class=\"task-list-item\"><input type=\"checkbox\" "
                                      "class=\"task-list-item-checkbox\" disabled checked>done</li>\n</ul>\n";
        QTest::newRow("bare www address") << "see www.example.com now"
                                          << "<p>see <a href=\"http://www.example.com\">www.example.com</a> now</p>\n";
        QTest::newRow("e-mail autolink") << "mail a@example.com"
                                         << "<p>mail <a href=\"mailto:a@example.com\">a@example.com</a></p>\n";
        // The emoji takes two UTF-16 units in a QString, so the row also shows that such pairs
        // survive the conversion.
        QTest::newRow("non-ASCII text") << QString::fromUtf8("Grüße *é* 😀")
                                        << QString::fromUtf8("<p>Grüße <em>é</em> 😀</p>\n");
    }
    void render()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QCOMPARE(markdownToHtml(markdown), html);
        // The same expectation as for the default mode: none of these rows contains anything that
        // Safe would alter.
        QCOMPARE(markdownToHtml(markdown, MarkdownHtml::Raw), html);
    }

    // What the author's text may bring into a page or a mail (Safe), against the dialect as it is (Raw).
    void safeAndRaw_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("safe");
        QTest::addColumn<QString>("raw");
        // Builds the paragraph with a single link. The inserted href is not searched for place
        // markers, so sequences such as %73 in the rows stay as they are.
        const auto link = [](const char* href) { return QStringLiteral("<p><a href=\"%1\">a</a></p>\n").arg(href); };
        // A refused target takes the whole href attribute with it, but the link text stays
        // readable.
        const QString inert = "<p><a>a</a></p>\n";

        QTest::newRow("inline tags") << "<b>bold</b> <script>x()</script>"
                                     << "<p>&lt;b&gt;bold&lt;/b&gt; &lt;script&gt;x()&lt;/script&gt;</p>\n"
                                     << "<p><b>bold</b> <script>x()</script></p>\n";
        // In Safe mode the line is no longer an HTML block, so it becomes an ordinary paragraph
        // with the tags as text.
        QTest::newRow("HTML block") << "<div onclick=\"x()\">hi</div>"
                                    << "<p>&lt;div onclick=&quot;x()&quot;&gt;hi&lt;/div&gt;</p>\n"
                                    << "<div onclick=\"x()\">hi</div>\n";
        // The tag is escaped as a whole; its href is not examined separately.
        QTest::newRow("raw link tag") << "<a href=\"javascript:x()\">a</a>"
                                      << "<p>&lt;a href=&quot;javascript:x()&quot;&gt;a&lt;/a&gt;</p>\n"
                                      << "<p><a href=\"javascript:x()\">a</a></p>\n";
        // Code spans are escaped in either mode, and Safe must not escape them a second time.
        QTest::newRow("tag in a code span") << "`<img src=x onerror=y>`"
                                            << "<p><code>&lt;img src=x onerror=y&gt;</code></p>\n"
                                            << "<p><code>&lt;img src=x onerror=y&gt;</code></p>\n";

        QTest::newRow("javascript:") << "[a](javascript:x())" << inert << link("javascript:x()");
        QTest::newRow("mixed case") << "[a](JaVaScRiPt:x())" << inert << link("JaVaScRiPt:x()");
        // The reference stands for "a" and is decoded before the target is judged, as the raw
        // output shows.
        QTest::newRow("decimal reference") << "[a](jav&#97;script:x)" << inert << link("javascript:x");
        QTest::newRow("hex reference") << "[a](&#x6A;avascript:x)" << inert << link("javascript:x");
        // The parser drops the tab, so it cannot hide the scheme.
        QTest::newRow("leading tab") << "[a](\tjavascript:x)" << inert << link("javascript:x");
        // %73 encodes "s" but is not decoded in the output. The target is refused because what
        // precedes the colon is no permitted scheme.
        QTest::newRow("percent-encoded") << "[a](java%73cript:x)" << inert << link("java%73cript:x");
        // The C++ literal yields two backslashes, which Markdown reads as one; the raw output
        // writes it as %5C.
        QTest::newRow("escaped backslash") << "[a](java\\\\script:x)" << inert << link("java%5Cscript:x");
        QTest::newRow("reference definition") << "[a]: javascript:x\n\n[a]" << inert << link("javascript:x");
        // Only the target goes; the title is kept.
        QTest::newRow("with a title") << "[a](javascript:x \"t\")" << "<p><a title=\"t\">a</a></p>\n"
                                      << "<p><a href=\"javascript:x\" title=\"t\">a</a></p>\n";
        QTest::newRow("data:") << "[a](data:text/html,<b>)" << inert << link("data:text/html,%3Cb%3E");
        QTest::newRow("vbscript:") << "[a](VBScript:MsgBox)" << inert << link("VBScript:MsgBox");
        // No scheme at all is refused too, so links within a site lose their target in Safe mode.
        QTest::newRow("relative") << "[a](/admin)" << inert << link("/admin");
        QTest::newRow("fragment") << "[a](#top)" << inert << link("#top");
        QTest::newRow("javascript: autolink")
            << "<javascript:x()>" << "<p><a>javascript:x()</a></p>\n"
            << "<p><a href=\"javascript:x()\">javascript:x()</a></p>\n";
        // The image loses its src but keeps its alt text.
        QTest::newRow("image javascript:") << "![i](javascript:x)" << "<p><img alt=\"i\"></p>\n"
                                           << "<p><img src=\"javascript:x\" alt=\"i\"></p>\n";
        // Even image data is refused, since the scheme decides and not the media type.
        QTest::newRow("image data:") << "![i](data:image/png;base64,AA \"t\")" << "<p><img alt=\"i\" title=\"t\"></p>\n"
                                     << "<p><img src=\"data:image/png;base64,AA\" alt=\"i\" title=\"t\"></p>\n";

        // The ampersand becomes an entity in both modes, exactly once.
        QTest::newRow("https") << "[a](https://a.example/x?q=1&r=2)" << link("https://a.example/x?q=1&amp;r=2")
                               << link("https://a.example/x?q=1&amp;r=2");
        // The scheme is matched without regard to case and written out as typed.
        QTest::newRow("HTTP upper case") << "[a](HTTP://a.example)" << link("HTTP://a.example")
                                         << link("HTTP://a.example");
        QTest::newRow("mailto") << "[a](mailto:a@example.com)" << link("mailto:a@example.com")
                                << link("mailto:a@example.com");
        // The quotes come out as %22, so the attribute does not end early and no new one begins.
        QTest::newRow("quote cannot leave the attribute")
            << "[a](http://x\"onmouseover=\"y)" << link("http://x%22onmouseover=%22y") << link("http://x%22onmouseover=%22y");
        QTest::newRow("angle autolink") << "<https://a.example>"
                                        << "<p><a href=\"https://a.example\">https://a.example</a></p>\n"
                                        << "<p><a href=\"https://a.example\">https://a.example</a></p>\n";
        QTest::newRow("image https") << "![i](https://a.example/i.png)"
                                     << "<p><img src=\"https://a.example/i.png\" alt=\"i\"></p>\n"
                                     << "<p><img src=\"https://a.example/i.png\" alt=\"i\"></p>\n";
        // Each link is judged by itself: the refused one leaves its neighbour intact.
        QTest::newRow("bad then good") << "[a](javascript:x) [b](https://b.example)"
                                       << "<p><a>a</a> <a href=\"https://b.example\">b</a></p>\n"
                                       << "<p><a href=\"javascript:x\">a</a> <a href=\"https://b.example\">b</a></p>\n";
    }
    void safeAndRaw()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, safe);
        QFETCH(QString, raw);
        // Without a second argument the result must be that of Safe; the next check names the mode
        // explicitly.
        QCOMPARE(markdownToHtml(markdown), safe);
        QCOMPARE(markdownToHtml(markdown, MarkdownHtml::Safe), safe);
        QCOMPARE(markdownToHtml(markdown, MarkdownHtml::Raw), raw);
    }
};

KORVEL_TEST_CLASS(tst_MarkdownToHtml)
#include "tst_markdowntohtml.moc"
