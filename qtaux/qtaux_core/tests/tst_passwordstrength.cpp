/*
 * Checks the levels 0 to 5 of PasswordStrength in two ways: what each level reports about itself,
 * and which level a password earns. The tests are data-driven: a slot ending in _data fills rows,
 * and the slot of the same name runs once for each row and fetches its columns. The current
 * language set through Language::setCurrent is shared by all slots, so it has to be put back
 * between runs.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/input_validators/Language.h>
#include <qtaux_core/input_validators/PasswordStrength.h>

#include <QTest>

class tst_PasswordStrength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each row, also after one that failed. Without it, a row that stops
    // while Russian is set would make the English comparison of the next row fail too.
    void cleanup() { Language::setCurrent(Language::English); }

    void table_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("turkish");
        // The name serves twice, as the row's tag in the test log and as the expected result of
        // name().
        auto row = [](int v, const char* n, const char* c, const char* en, const char* ru, const char* tr) {
            QTest::newRow(n) << v << QString(n) << QString(c) << QString(en) << QString::fromUtf8(ru)
                             << QString::fromUtf8(tr);
        };
        row(0, "Unacceptable", "#ff0000", "Unacceptable", "Неприемлемый", "Kabul edilemez");
        row(1, "VeryWeak", "#ff8000", "Very weak", "Очень слабый", "Çok zayıf");
        row(2, "Weak", "#ffb000", "Weak", "Слабый", "Zayıf");
        row(3, "Reasonable", "#d8d800", "Reasonable", "Средний", "Makul");
        row(4, "Strong", "#a8f000", "Strong", "Сильный", "Güçlü");
        row(5, "VeryStrong", "#00e000", "Very strong", "Очень сильный", "Çok güçlü");
    }

    void table()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QString, color);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        QFETCH(QString, turkish);
        const PasswordStrength strength = PasswordStrength::fromInt(value);
        QCOMPARE(strength.value(), value);
        QCOMPARE(strength.name(), name);
        QCOMPARE(strength.color(), color);
        QCOMPARE(strength.localizedName(), english);
        Language::setCurrent(Language::Russian);
        QCOMPARE(strength.localizedName(), russian);
        Language::setCurrent(Language::Turkish);
        QCOMPARE(strength.localizedName(), turkish);
        // French stands for a language with no text of its own here: the English text is expected.
        Language::setCurrent(Language::French);
        QCOMPARE(strength.localizedName(), english);
    }

    void outsideTheTable()
    {
        // The message must be announced before the call that logs it. An announced message that
        // never comes fails the test, so this checks the log as well as the fallback to
        // Unacceptable.
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected value: 7");
        QCOMPARE(PasswordStrength::fromInt(7).value(), int(PasswordStrength::Unacceptable));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected value: -1");
        QCOMPARE(PasswordStrength::fromInt(-1).value(), int(PasswordStrength::Unacceptable));

        // The cast goes round the range check of fromInt, so the object really holds 9. The texts
        // then fall back to the number itself and the colour to an empty string.
        const PasswordStrength raw(static_cast<PasswordStrength::Value>(9));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: 9");
        QCOMPARE(raw.name(), QStringLiteral("9"));
        QCOMPARE(raw.color(), QString());
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: 9");
        QCOMPARE(raw.localizedName(), QStringLiteral("9"));
    }

    void rating_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");

        QString all94;
        // The codes 33 to 126 are the printable ASCII characters without the blank, 94 in all.
        for (char16_t u = 33; u <= 126; ++u)
            all94.append(QChar(u));
        // bits = collapsed length x log2(pool); a level per 15 bits, between 1 and 5.
        QTest::newRow("empty: 0 bits") << "" << 1;
        QTest::newRow("no class at all: pool 0") << QString::fromUtf8("ééé") << 1;
        QTest::newRow("twelve a collapse to one: 4.7 bits") << QString(12, 'a') << 1;
        QTest::newRow("aaab counts as ab") << "aaab" << 1;
        // 6 x log2(26) is 28.2, and 28.2 / 15 = 1.88 is cut to 1. One more letter gives 32.9 / 15
        // = 2.19, so these two rows sit on either side of the 30-bit step.
        QTest::newRow("6 lower: 28.2 bits") << "abcdef" << 1;
        QTest::newRow("7 lower: 32.9 bits") << "abcdefg" << 2;
        QTest::newRow("8 mixed letters: 45.6 bits") << "abcdEFGH" << 3;
        // The pool is 26 + 26 + 10 = 62. 59.5 / 15 = 3.97 still counts as 3, which shows that the
        // level is cut, not rounded.
        QTest::newRow("10 letters and digits: 59.5 bits") << "abcDEF1234" << 3;
        QTest::newRow("11 letters and digits: 65.5 bits") << "abcDEF12345" << 4;
        // 104.9 / 15 is 6.99, so this row needs the upper limit of 5.
        QTest::newRow("16 of all four classes: 104.9 bits") << "aB3$cD4%eF5&gH6*" << 5;
        QTest::newRow("94 distinct printable") << all94 << 5;
        // 282 characters from a pool of 94 make about 1848 bits. 94 to the power of 282 is beyond
        // the largest double, near 2^1024, and the rating must still be 5.
        QTest::newRow("long enough to overflow the power") << all94.repeated(3) << 5;
    }

    void rating()
    {
        QFETCH(QString, password);
        QFETCH(int, level);
        QCOMPARE(PasswordStrength::fromPassword(password).value(), level);
    }
};

KORVEL_TEST_CLASS(tst_PasswordStrength)
#include "tst_passwordstrength.moc"
