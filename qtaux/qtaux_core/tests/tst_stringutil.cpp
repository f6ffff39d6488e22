/*
 * Checks the string helpers of StringUtil against tables of input and expected output: class names
 * cut from method names, line splitting, number parsing and percent texts. Each _data slot feeds
 * the slot of the same name. Parsing reports success by its return value and writes the number
 * through a pointer, so those tests start from a marker value to see that a failure leaves it
 * alone. Class name errors are checked through the logged message as well as the empty result.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/StringUtil.h>

#include <QTest>

#include <cmath>
#include <limits>

class tst_StringUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void classNames_data()
    {
        QTest::addColumn<QString>("fullMethodName");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("warning"); // empty when nothing is logged

        // The text is cut at the double colons. The last part is the method, the one before it the
        // short name, and all but the last joined again the full name.
        QTest::newRow("namespaced") << "client_server_protocol::LogoutRequest::toString" << "LogoutRequest"
                                    << "client_server_protocol::LogoutRequest" << "";
        QTest::newRow("no namespace") << "HostPort::toString" << "HostPort" << "HostPort" << "";
        QTest::newRow("singleton") << "attachment_file_storage_impl::AttachmentUploadProgressEventSender::instance"
                                   << "AttachmentUploadProgressEventSender"
                                   << "attachment_file_storage_impl::AttachmentUploadProgressEventSender" << "";
        QTest::newRow("three levels") << "ns::Class::method" << "Class" << "ns::Class" << "";
        // The parts are "a", an empty one and "b". With the empty one dropped, "b" is the method
        // and "a" the class; if it were kept, the class name would be empty.
        QTest::newRow("empty parts dropped") << "a::::b" << "a" << "a" << "";
        QTest::newRow("leading separator") << "::a::b" << "a" << "a" << "";
        // A class name needs at least two parts that are not empty. This row has one and the next
        // has none, so both log the error and give an empty name.
        QTest::newRow("unqualified") << "method" << "" << "" << "Wrong fullMethodName: \"method\"";
        QTest::newRow("only separators") << "::::" << "" << "" << "Wrong fullMethodName: \"::::\"";
        QTest::newRow("empty") << "" << "" << "" << "fullMethodName is empty";
    }
    void classNames()
    {
        QFETCH(QString, fullMethodName);
        QFETCH(QString, shortName);
        QFETCH(QString, fullName);
        QFETCH(QString, warning);
        // One announcement covers one message. Both functions log for a bad name, so the message
        // is announced again before the second call.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, warning.toUtf8());
        QCOMPARE(StringUtil::shortClassNameFromFullMethodName(fullMethodName), shortName);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, warning.toUtf8());
        QCOMPARE(StringUtil::fullClassNameFromFullMethodName(fullMethodName), fullName);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // CR LF counts as one break, a lone CR or LF as one too. The break at the end opens a
        // last, empty line.
        QTest::newRow("mixed breaks") << "a\r\nb\rc\n" << QStringList{"a", "b", "c", ""};
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("no break") << "abc" << QStringList{"abc"};
        // A text with n breaks gives n + 1 lines, here 2 and 3.
        QTest::newRow("empty lines kept") << "\n\n" << QStringList{"", "", ""};
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
        // Read from the left, the first CR is a break of its own and the second joins the LF. That
        // makes two breaks with an empty line between.
        QTest::newRow("CR CR LF") << "a\r\r\nb" << QStringList{"a", "", "b"};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(StringUtil::splitLines(text), lines);
    }

    void toInt64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << "0" << 10 << true << qint64(0);
        QTest::newRow("negative") << "-42" << 10 << true << qint64(-42);
        QTest::newRow("max") << "9223372036854775807" << 10 << true << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << "-9223372036854775808" << 10 << true << std::numeric_limits<qint64>::min();
        // One more than the largest 64-bit value must be refused, not wrapped round to the
        // negative end.
        QTest::newRow("above max") << "9223372036854775808" << 10 << false << qint64(0);
        QTest::newRow("hex") << "ff" << 16 << true << qint64(255);
        QTest::newRow("letters") << "12a" << 10 << false << qint64(0);
        QTest::newRow("empty") << "" << 10 << false << qint64(0);
        QTest::newRow("fraction") << "1.5" << 10 << false << qint64(0);
    }
    void toInt64()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // The marker 123 is in no row, so finding it again proves that a failed parse did not
        // write.
        qint64 out = 123;
        QCOMPARE(StringUtil::toInt64(text, &out, base), ok);
        QCOMPARE(out, ok ? value : qint64(123));
    }

    void toUInt16_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << "0" << true << 0;
        QTest::newRow("max") << "65535" << true << 65535;
        // For rows that fail, the value column is not used. Cut to 16 bits, 65536 would be 0 and
        // look like a valid result.
        QTest::newRow("above max") << "65536" << false << 0;
        // This is 2^32, which is 0 in 32 bits. It catches a range check made only after the number
        // was cut to an int.
        QTest::newRow("far above") << "4294967296" << false << 0;
        // Converted to 16 bits without a check, -1 would become 65535.
        QTest::newRow("negative") << "-1" << false << 0;
        QTest::newRow("letters") << "80a" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void toUInt16()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // 7 is the marker here: it must still be there after a refused text.
        quint16 out = 7;
        QCOMPARE(StringUtil::toUInt16(text, &out, 10), ok);
        QCOMPARE(int(out), ok ? value : 7);
    }

    void formatPercent_data()
    {
        QTest::addColumn<double>("part");
        QTest::addColumn<double>("whole");
        QTest::addColumn<QString>("expected");
        QTest::newRow("half") << 1.0 << 2.0 << "50.00%";
        QTest::newRow("eighth") << 1.0 << 8.0 << "12.50%";
        QTest::newRow("third") << 1.0 << 3.0 << "33.33%";
        QTest::newRow("two thirds rounds up") << 2.0 << 3.0 << "66.67%";
        QTest::newRow("nothing") << 0.0 << 5.0 << "0.00%";
        // With a whole of 0 there is nothing to divide by, and the fixed text with two leading
        // zeros is expected instead of an infinite share.
        QTest::newRow("zero whole") << 1.0 << 0.0 << "00.00%";
        QTest::newRow("negative") << -1.0 << 3.0 << "-33.33%";
        // The share is -66.666..., and the nearest hundredth is -66.67. Adding a half and cutting,
        // which works for positive values, would give -66.66 here.
        QTest::newRow("negative rounds away from zero") << -2.0 << 3.0 << "-66.67%";
        QTest::newRow("all") << 3.0 << 3.0 << "100.00%";
        // 1 / 10000 is exactly 0.01 percent, the smallest step that two decimals can show.
        QTest::newRow("tiny share") << 1.0 << 10000.0 << "0.01%";
        // 2147483647 hundredths, the largest 32-bit int, make 21474836.47 percent. In six
        // significant digits this reads 2.14748e+07, hence the unusual form.
        QTest::newRow("infinite share is clamped") << std::numeric_limits<double>::infinity() << 1.0 << "2.14748e+07%";
        // NaN has no share to show and is expected to read as zero.
        QTest::newRow("NaN") << std::nan("") << 1.0 << "0.00%";
    }
    void formatPercent()
    {
        QFETCH(double, part);
        QFETCH(double, whole);
        QFETCH(QString, expected);
        QCOMPARE(StringUtil::formatPercent(part, whole), expected);
    }
};

KORVEL_TEST_CLASS(tst_StringUtil)
#include "tst_stringutil.moc"
