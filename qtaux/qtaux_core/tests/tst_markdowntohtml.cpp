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
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("pipe table") << "| a | b |\n|---|---|\n| 1 | 2 |\n"
                                    << "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n"
                                       "<tbody>\n<tr>\n<td>1</td>\n<td>2</td>\n</tr>\n</tbody>\n</table>\n";
        QTest::newRow("strikethrough") << "~~struck~~" << "<p><del>struck</del></p>\n";
        QTest::newRow("task list") << "- [x] done\n"
                                   << "<ul>\n<li class=\"task-list-item\"><input type=\"checkbox\" "
                                      "class=\"task-list-item-checkbox\" disabled checked>done</li>\n</ul>\n";
        QTest::newRow("bare www address") << "see www.example.com now"
                                          << "<p>see <a href=\"http://www.example.com\">www.example.com</a> now</p>\n";
        QTest::newRow("e-mail autolink") << "mail a@example.com"
                                         << "<p>mail <a href=\"mailto:a@example.com\">a@example.com</a></p>\n";
        QTest::newRow("non-ASCII text") << QString::fromUtf8("Grüße *é* 😀")
                                        << QString::fromUtf8("<p>Grüße <em>é</em> 😀</p>\n");
    }
    void render()
    {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        QCOMPARE(markdownToHtml(markdown), html);
    }
};

KORVEL_TEST_CLASS(tst_MarkdownToHtml)
#include "tst_markdowntohtml.moc"
