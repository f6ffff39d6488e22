/*
 * These data-driven Qt tests pin down FlatSet as a sorted sequence without repeats that hands out
 * its content as a plain list. Qt Test runs the private slots in turn; a slot ending in _data
 * fills a table first, and the slot with the same stem then runs once per row. The tables cover
 * building, inserting, removing and joining to text, and the later slots check reading, copying
 * and other value types. Every set is local to its slot, so no slot depends on another.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/FlatSet.h>

#include <QTest>

#include <vector>

using IdSet = FlatSet<qint64>;
using Ids = QList<qint64>;

class tst_FlatSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Column names and types must agree with the QFETCH calls in build(), because Qt Test looks a
    // column up by name at run time and checks its type.
    void build_data()
    {
        QTest::addColumn<Ids>("input");
        QTest::addColumn<Ids>("expected");
        // Sorted, the input reads 1, 3, 3, 5, 5; without the repeats 1, 3, 5 is left.
        QTest::newRow("unsorted with repeats") << Ids{5, 3, 5, 1, 3} << Ids{1, 3, 5};
        QTest::newRow("empty") << Ids{} << Ids{};
        QTest::newRow("all equal") << Ids{4, 4, 4} << Ids{4};
        QTest::newRow("descending") << Ids{9, 5, -2} << Ids{-2, 5, 9};
        QTest::newRow("already normal") << Ids{1, 2, 3} << Ids{1, 2, 3};
    }
    void build()
    {
        QFETCH(Ids, input);
        QFETCH(Ids, expected);
        QCOMPARE(IdSet(input).values(), expected);
        QCOMPARE(IdSet(input.cbegin(), input.cend()).values(), expected);
        // The iterators of std::vector are of another type than QList's, so the range constructor
        // has to take both and give the same set.
        const std::vector<qint64> other(input.cbegin(), input.cend());
        QCOMPARE(IdSet(other.begin(), other.end()).values(), expected);
    }

    void insert_data()
    {
        QTest::addColumn<Ids>("start");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<Ids>("expected");
        // The value is written as qint64(7) because a streamed value must have exactly the
        // column's type, and a bare 7 is an int.
        QTest::newRow("greatest appends") << Ids{1, 3, 5} << qint64(7) << Ids{1, 3, 5, 7};
        QTest::newRow("equal to last") << Ids{1, 3, 5} << qint64(5) << Ids{1, 3, 5};
        QTest::newRow("present in middle") << Ids{1, 3, 5} << qint64(3) << Ids{1, 3, 5};
        QTest::newRow("present at front") << Ids{1, 3, 5} << qint64(1) << Ids{1, 3, 5};
        QTest::newRow("into gap") << Ids{1, 3, 5} << qint64(2) << Ids{1, 2, 3, 5};
        QTest::newRow("before all") << Ids{1, 3, 5} << qint64(-4) << Ids{-4, 1, 3, 5};
        QTest::newRow("into empty") << Ids{} << qint64(9) << Ids{9};
    }
    void insert()
    {
        QFETCH(Ids, start);
        QFETCH(qint64, value);
        QFETCH(Ids, expected);
        IdSet set(start);
        set.insert(value);
        QCOMPARE(set.values(), expected);
        // The lookup is checked apart from the list, since a search that relies on the order could
        // miss a value that values() still shows.
        QVERIFY(set.contains(value));
    }

    void remove_data()
    {
        QTest::addColumn<Ids>("start");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<Ids>("expected");
        QTest::newRow("middle") << Ids{1, 3, 5} << qint64(3) << true << Ids{1, 5};
        QTest::newRow("first") << Ids{1, 3, 5} << qint64(1) << true << Ids{3, 5};
        QTest::newRow("last") << Ids{1, 3, 5} << qint64(5) << true << Ids{1, 3};
        QTest::newRow("absent in gap") << Ids{1, 3, 5} << qint64(4) << false << Ids{1, 3, 5};
        QTest::newRow("absent above all") << Ids{1, 3, 5} << qint64(6) << false << Ids{1, 3, 5};
        QTest::newRow("absent below all") << Ids{1, 3, 5} << qint64(0) << false << Ids{1, 3, 5};
        QTest::newRow("empty") << Ids{} << qint64(1) << false << Ids{};
        QTest::newRow("only value") << Ids{8} << qint64(8) << true << Ids{};
    }
    void remove()
    {
        QFETCH(Ids, start);
        QFETCH(qint64, value);
        QFETCH(bool, removed);
        QFETCH(Ids, expected);
        IdSet set(start);
        // The result says whether a value was taken out: true for 3 in {1, 3, 5}, false for 4,
        // which must also leave the set unchanged.
        QCOMPARE(set.remove(value), removed);
        QCOMPARE(set.values(), expected);
        QVERIFY(!set.contains(value));
    }

    void joinToString_data()
    {
        QTest::addColumn<Ids>("ids");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("expected");
        // The order is numeric; sorting the texts would put "17" before "3".
        QTest::newRow("decimal") << Ids{42, 3, 17} << 10 << "3,17,42";
        QTest::newRow("empty") << Ids{} << 10 << "";
        QTest::newRow("one") << Ids{7} << 10 << "7";
        QTest::newRow("negative") << Ids{-5, 2} << 10 << "-5,2";
        // The largest value is given first, so the expected text also shows that sorting holds
        // across the full 64-bit range.
        QTest::newRow("extremes") << Ids{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()} << 10
                                  << "-9223372036854775808,9223372036854775807";
        QTest::newRow("hex") << Ids{255, 16} << 16 << "10,ff";
    }
    void joinToString()
    {
        QFETCH(Ids, ids);
        QFETCH(int, base);
        QFETCH(QString, expected);
        QCOMPARE(IdSet(ids).joinToString(base), expected);
    }

    void readAccess()
    {
        const IdSet set{4, 2, 2, 9};
        QCOMPARE(set.size(), 3);
        QCOMPARE(set.count(), 3);
        QVERIFY(!set.isEmpty());
        QVERIFY(IdSet().isEmpty());
        Ids iterated;
        for (qint64 id : set)
            iterated.append(id);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(iterated, (Ids{2, 4, 9}));
        QVERIFY(set.contains(4));
        QVERIFY(!set.contains(3));
        QVERIFY(!IdSet().contains(0));
        QVERIFY(set == (IdSet{9, 4, 2}));
        QVERIFY(set != (IdSet{2, 4}));
    }

    void copiesAreIndependent()
    {
        IdSet original{1, 2, 3};
        const IdSet copy = original;
        original.insert(10);
        original.remove(1);
        QCOMPARE(copy.values(), (Ids{1, 2, 3}));
        QCOMPARE(original.values(), (Ids{2, 3, 10}));
    }

    // Sets of enumeration-like values use the same template with any strict "less than".
    void otherValueTypes()
    {
        enum class Kind : qint8 { A = 1, B = 2, C = 3 };
        // A scoped enumeration has a built-in "less than" but no implicit conversion to int, so
        // this compiles only while the template orders values without turning them into numbers.
        FlatSet<Kind> kinds{Kind::C, Kind::A, Kind::C};
        kinds.insert(Kind::B);
        QCOMPARE(kinds.values(), (QList<Kind>{Kind::A, Kind::B, Kind::C}));
        QVERIFY(kinds.remove(Kind::A));
        FlatSet<QString> names{"b", "a", "b"};
        QCOMPARE(names.values(), (QStringList{"a", "b"}));
    }
};

// With Q_OBJECT in a .cpp file, moc's output has to be included after the complete class, or the
// meta-object code is not built.
KORVEL_TEST_CLASS(tst_FlatSet)
#include "tst_flatset.moc"
