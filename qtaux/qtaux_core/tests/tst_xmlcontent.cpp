/*
 * Checks the exact bytes that XmlContent produces, including tabs and line ends. Each row is a
 * list of recorded calls that run() replays twice, once into the object's own text and once into a
 * device, and both must give the same result.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/xml_util/XmlContent.h>

#include <QBuffer>
#include <QTest>

namespace
{
// One recorded call. A Close step leaves both strings empty, as closing needs no name.
struct Step
{
    enum Kind { Open, Text, Close } kind;
    QString name;
    QString text;
};
using Steps = QList<Step>;

Step open(const QString& name) { return {Step::Open, name, {}}; }
Step text(const QString& name, const QString& value) { return {Step::Text, name, value}; }
Step close() { return {Step::Close, {}, {}}; }

void run(XmlContent* xml, const Steps& steps)
{
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Open: xml->openTag(step.name); break;
        case Step::Text: xml->addTextElement(step.name, step.text); break;
        case Step::Close: xml->closeTag(); break;
        }
    }
}
}

// Lets QVariant hold the list, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(Steps)

class tst_XmlContent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void content_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("profile example")
            << Steps{open("profile"), open("config-sections"), open("subsystem-config"),
                     text("m_startAtSystemStartup", "FALSE"), close(), close(), close()}
            << QByteArray("<profile>\r\n\t<config-sections>\r\n\t\t<subsystem-config>\r\n"
                          "\t\t\t<m_startAtSystemStartup>FALSE</m_startAtSystemStartup>\r\n"
                          "\t\t</subsystem-config>\r\n\t</config-sections>\r\n</profile>\r\n");
        // An element without content is written in the short form, but only when it was opened as
        // a tag; an empty text gives a start and an end tag.
        QTest::newRow("empty top-level element") << Steps{open("x"), close()} << QByteArray("<x/>\r\n");
        QTest::newRow("empty nested element")
            << Steps{open("a"), open("b"), close(), close()} << QByteArray("<a>\r\n\t<b/>\r\n</a>\r\n");
        // The apostrophe stays as it is, while the double quote is replaced.
        QTest::newRow("escaping")
            << Steps{text("t", "a&b <c> \"d\" 'e'")}
            << QByteArray("<t>a&amp;b &lt;c&gt; &quot;d&quot; 'e'</t>\r\n");
        QTest::newRow("empty text") << Steps{text("t", "")} << QByteArray("<t></t>\r\n");
        // Each kind of line break becomes \r\n followed by the element's own indent, so the empty
        // line holds a single tab.
        QTest::newRow("mixed line breaks")
            << Steps{open("a"), text("t", "one\r\ntwo\rthree\nfour\n\nsix"), close()}
            << QByteArray("<a>\r\n\t<t>one\r\n\ttwo\r\n\tthree\r\n\tfour\r\n\t\r\n\tsix</t>\r\n</a>\r\n");
        // After the nested element is closed, the indent has to go back to one tab.
        QTest::newRow("siblings after a nested element")
            << Steps{open("a"), open("b"), text("x", "1"), close(), text("y", "2"), close()}
            << QByteArray("<a>\r\n\t<b>\r\n\t\t<x>1</x>\r\n\t</b>\r\n\t<y>2</y>\r\n</a>\r\n");
        QTest::newRow("non-ASCII text") << Steps{text("t", QString::fromUtf8("\xc3\xa9t\xc3\xa9"))}
                                        << QByteArray("<t>\xc3\xa9t\xc3\xa9</t>\r\n");
    }
    void content()
    {
        QFETCH(Steps, steps);
        QFETCH(QByteArray, expected);
        XmlContent xml;
        run(&xml, steps);
        QCOMPARE(xml.content().toUtf8(), expected);

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        XmlContent toDevice(&buffer);
        run(&toDevice, steps);
        QCOMPARE(buffer.data(), expected);
        // Text sent to a device is not kept in the object as well.
        QVERIFY(toDevice.content().isEmpty());
    }

    void surplusCloseLogsAndChangesNothing()
    {
        XmlContent xml;
        xml.openTag("a");
        xml.closeTag();
        QTest::ignoreMessage(QtCriticalMsg, "All tags already closed");
        // The tag was already closed above, so this call must log and leave the text alone.
        xml.closeTag();
        QCOMPARE(xml.content(), QString("<a/>\r\n"));
    }
};

KORVEL_TEST_CLASS(tst_XmlContent)
#include "tst_xmlcontent.moc"
