/*
 * Checks how ArgType turns plain numbers into types and types into names. fromInt maps a number it
 * does not know to Invalid without logging, while the constructor keeps any raw value, whose name
 * is then the number itself.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgType.h>

#include <QTest>

namespace
{
// A message handler is a plain function pointer and can carry no state, so the count lives outside
// the test class.
int messageCount = 0;
void countMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
    ++messageCount;
}
}

class tst_ArgType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromInt_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << 0 << "Invalid";
        QTest::newRow("1") << 1 << 1 << "Bool";
        QTest::newRow("22") << 22 << 22 << "ArgList";
        QTest::newRow("27") << 27 << 27 << "StringList";
        QTest::newRow("35") << 35 << 35 << "RectF";
        // The first number past the last known type, 35.
        QTest::newRow("36") << 36 << 0 << "Invalid";
        QTest::newRow("-1") << -1 << 0 << "Invalid";
        // Cut down to eight bits, 257 would become 1 and pass as Bool, so the range check has to
        // come before any narrowing.
        QTest::newRow("256 + 1") << 257 << 0 << "Invalid";
    }
    void fromInt()
    {
        QFETCH(int, number);
        QFETCH(int, expected);
        QFETCH(QString, name);
        messageCount = 0;
        const QtMessageHandler previous = qInstallMessageHandler(countMessage);
        const ArgType type = ArgType::fromInt(number);
        // The old handler is put back before the first comparison, because a failed QCOMPARE
        // returns from the function at once and would leave the counting one installed.
        qInstallMessageHandler(previous);
        QCOMPARE(messageCount, 0); // unlike the other enumerations, an unknown number is not logged
        QCOMPARE(int(type.value()), expected);
        QCOMPARE(type.name(), name);
    }

    void nameOfARawNumber()
    {
        // The value is held as a signed 8-bit number, so 200 reads as 200 - 256 = -56.
        QCOMPARE(ArgType(static_cast<ArgType::Value>(200)).name(), QStringLiteral("-56"));
        QCOMPARE(ArgType(static_cast<ArgType::Value>(36)).name(), QStringLiteral("36"));
        QCOMPARE(ArgType(ArgType::Size).name(), QStringLiteral("Size"));
        QCOMPARE(ArgType().name(), QStringLiteral("Invalid"));
    }
};

KORVEL_APPLESS_TEST_CLASS(tst_ArgType)
#include "tst_argtype.moc"
