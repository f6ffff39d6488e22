/*
 * Checks how Version is parsed from text and printed again. Parsing is strict: a bad text gives a
 * null version with four zero parts and one logged critical line, never a partly filled one.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/Version.h>

#include <QTest>

class tst_Version : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QList<int>>("parts");

        QTest::newRow("four parts") << "2.5.2.7" << false << QList<int>{2, 5, 2, 7};
        // Missing parts at the end are filled with 0.
        QTest::newRow("two parts") << "2.5" << false << QList<int>{2, 5, 0, 0};
        QTest::newRow("one part") << "9" << false << QList<int>{9, 0, 0, 0};
        // Blanks are allowed around a part, not only at the ends of the text.
        QTest::newRow("blanks around parts") << " 3 . 4 " << false << QList<int>{3, 4, 0, 0};
        // Both limits of a 32-bit int are valid, so a minus sign is accepted.
        QTest::newRow("32-bit limits") << "2147483647.-2147483648.0.0" << false << QList<int>{2147483647, -2147483648, 0, 0};
        QTest::newRow("five parts") << "1.2.3.4.5" << true << QList<int>{0, 0, 0, 0};
        QTest::newRow("empty") << "" << true << QList<int>{0, 0, 0, 0};
        QTest::newRow("empty part") << "1..2" << true << QList<int>{0, 0, 0, 0};
        QTest::newRow("trailing dot") << "1.2." << true << QList<int>{0, 0, 0, 0};
        QTest::newRow("letters") << "1.2b" << true << QList<int>{0, 0, 0, 0};
        // One above the largest 32-bit int, so it must be refused rather than wrap around.
        QTest::newRow("beyond 32 bits") << "2147483648" << true << QList<int>{0, 0, 0, 0};
    }
    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        QFETCH(QList<int>, parts);
        // Has to come before the parsing, and fails the row if nothing is logged.
        if (isNull)
            QTest::ignoreMessage(QtCriticalMsg, ("Invalid version format: \"" + text + "\"").toUtf8());
        const Version version = Version::fromString(text);
        QCOMPARE(version.isNull(), isNull);
        // The extra parentheses keep the macro from splitting its arguments at the commas in the
        // braces.
        QCOMPARE((QList<int>{version.major(), version.minor(), version.patch(), version.build()}), parts);
    }

    void texts_data()
    {
        QTest::addColumn<Version>("version");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortText");
        // The short text drops the fourth part.
        QTest::newRow("full") << Version(2, 5, 2, 7) << "2.5.2.7" << "2.5.2";
        QTest::newRow("null") << Version() << "0.0.0.0" << "0.0.0";
        QTest::newRow("negative part") << Version(1, -2, 3, 4) << "1.-2.3.4" << "1.-2.3";
    }
    void texts()
    {
        QFETCH(Version, version);
        QFETCH(QString, text);
        QFETCH(QString, shortText);
        QCOMPARE(version.toString(), text);
        QCOMPARE(version.toShortString(), shortText);
        // A null version must have 0 as its major part.
        QVERIFY(!version.isNull() || version.major() == 0);
    }
};

KORVEL_TEST_CLASS(tst_Version)
#include "tst_version.moc"
