/*
 * Checks how HostPort reads a "host:port" text and how it writes itself back. Parsing trims blanks
 * and answers a text it cannot use with a null value, while the constructor keeps its arguments as
 * given. Null and invalid are separate states: a value may hold a host and a port and still not be
 * valid. Each _data() function fills the table that the test of the same name runs through row by
 * row.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/HostPort.h>

#include <QTest>

class tst_HostPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("isValid");

        // Rows that fail to parse expect the contents of a null value: empty host, port 0.
        QTest::newRow("plain") << "10.0.0.5:8080" << false << "10.0.0.5" << 8080 << true;
        QTest::newRow("blanks around host and port") << "  host \t: 80 " << false << "host" << 80 << true;
        // Splitting at the first colon would leave an empty host and turn this into a failure.
        QTest::newRow("IPv6 host, last colon splits") << "::1:443" << false << "::1" << 443 << true;
        // The brackets stay part of the host.
        QTest::newRow("bracketed IPv6") << "[fe80::1]:7777" << false << "[fe80::1]" << 7777 << true;
        // Not null, because host and number were read, yet invalid because of the port.
        QTest::newRow("port 0 parses, not valid") << "host:0" << false << "host" << 0 << false;
        QTest::newRow("max port") << "h:65535" << false << "h" << 65535 << true;
        QTest::newRow("no colon") << "host80" << true << "" << 0 << false;
        QTest::newRow("no host") << ":80" << true << "" << 0 << false;
        QTest::newRow("blank host") << "   :80" << true << "" << 0 << false;
        QTest::newRow("no port") << "host:" << true << "" << 0 << false;
        // One above the 16-bit range: rejected, not wrapped round to 0.
        QTest::newRow("port too big") << "host:65536" << true << "" << 0 << false;
        QTest::newRow("negative port") << "host:-1" << true << "" << 0 << false;
        QTest::newRow("port with letters") << "host:80a" << true << "" << 0 << false;
        // Only decimal digits count, although 0x50 would be 80.
        QTest::newRow("hex port") << "host:0x50" << true << "" << 0 << false;
        QTest::newRow("empty") << "" << true << "" << 0 << false;
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, isValid);
        const HostPort hostPort = HostPort::fromString(text);
        QCOMPARE(hostPort.isNull(), isNull);
        QCOMPARE(hostPort.host(), host);
        // QCOMPARE needs the same type on both sides, and the column holds an int.
        QCOMPARE(int(hostPort.port()), port);
        QCOMPARE(hostPort.isValid(), isValid);
    }

    void texts_data()
    {
        QTest::addColumn<HostPort>("hostPort");
        QTest::addColumn<bool>("isValid");
        QTest::addColumn<QString>("hostPortString");
        QTest::addColumn<QString>("debugText");

        QTest::newRow("address") << HostPort("10.0.0.5", 8080) << true << "10.0.0.5:8080"
                                 << "HostPort[m_host=10.0.0.5, m_port=8080]";
        QTest::newRow("null") << HostPort() << false << ":0" << "HostPort[Null]";
        // Blanks around the host survive here, whereas fromString() would trim them.
        QTest::newRow("host kept as given") << HostPort(" h ", 1) << true << " h :1" << "HostPort[m_host= h , m_port=1]";
        // A host of blanks alone makes the value invalid even with a usable port.
        QTest::newRow("blank host") << HostPort("   ", 80) << false << "   :80" << "HostPort[m_host=   , m_port=80]";
        QTest::newRow("port 0") << HostPort("h", 0) << false << "h:0" << "HostPort[m_host=h, m_port=0]";
        // Writes the same ":0" as the null value above; only isNull() and the debug text tell the
        // two apart.
        QTest::newRow("empty host, not null") << HostPort("", 0) << false << ":0" << "HostPort[m_host=, m_port=0]";
    }
    void texts()
    {
        QFETCH(HostPort, hostPort);
        QFETCH(bool, isValid);
        QFETCH(QString, hostPortString);
        QFETCH(QString, debugText);
        QCOMPARE(hostPort.isValid(), isValid);
        QCOMPARE(hostPort.toHostPortString(), hostPortString);
        QCOMPARE(hostPort.toString(), debugText);
    }
};

KORVEL_TEST_CLASS(tst_HostPort)
#include "tst_hostport.moc"
