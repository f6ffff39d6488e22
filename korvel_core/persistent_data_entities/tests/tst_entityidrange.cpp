/*
 * Checks an id range whose two bounds both belong to it, through its membership test and its text
 * form. The delicate cases are the null range, which behaves like 0..0 for membership but prints
 * differently, and reversed bounds, which hold nothing.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/EntityIdRange.h>

#include <QTest>

class tst_EntityIdRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contains_data()
    {
        QTest::addColumn<EntityIdRange>("range");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<bool>("contained");

        QTest::newRow("first bound") << EntityIdRange(10, 25) << qint64(10) << true;
        QTest::newRow("last bound") << EntityIdRange(10, 25) << qint64(25) << true;
        QTest::newRow("below") << EntityIdRange(10, 25) << qint64(9) << false;
        QTest::newRow("above") << EntityIdRange(10, 25) << qint64(26) << false;
        // A null range is not empty: it contains the id 0 and rejects 1.
        QTest::newRow("null holds 0") << EntityIdRange() << qint64(0) << true;
        QTest::newRow("null holds nothing else") << EntityIdRange() << qint64(1) << false;
        // Bounds are not swapped into order. For 25..10 no id is both at least 25 and at most 10,
        // so even the bounds themselves are outside.
        QTest::newRow("reversed, inside") << EntityIdRange(25, 10) << qint64(15) << false;
        QTest::newRow("reversed, bound") << EntityIdRange(25, 10) << qint64(25) << false;
        QTest::newRow("negative ids") << EntityIdRange(-5, -1) << qint64(-3) << true;
    }
    void contains()
    {
        QFETCH(EntityIdRange, range);
        QFETCH(qint64, id);
        QFETCH(bool, contained);
        QCOMPARE(range.contains(id), contained);
    }

    void toString_data()
    {
        QTest::addColumn<EntityIdRange>("range");
        QTest::addColumn<QString>("text");

        QTest::newRow("range") << EntityIdRange(10, 25) << "EntityIdRange[10..25]";
        QTest::newRow("null") << EntityIdRange() << "EntityIdRange[Null]";
        // Null is a state of its own and cannot be recognised by both bounds being 0.
        QTest::newRow("zero range is not null") << EntityIdRange(0, 0) << "EntityIdRange[0..0]";
        QTest::newRow("negative") << EntityIdRange(-3, -1) << "EntityIdRange[-3..-1]";
    }
    void toString()
    {
        QFETCH(EntityIdRange, range);
        QFETCH(QString, text);
        QCOMPARE(range.toString(), text);
    }
};

KORVEL_TEST_CLASS(tst_EntityIdRange)
#include "tst_entityidrange.moc"
