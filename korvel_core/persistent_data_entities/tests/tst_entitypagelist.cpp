/*
 * Checks the checksum that sums up a whole page list and the list's text form. The list checksum
 * is the SHA-1 of the page checksums joined in list order; page bounds do not enter it, so lists
 * with different bounds can have equal checksums.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/EntityPageList.h>

#include <QTest>

namespace
{
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Both are raw 20-byte digests, not hex text. The list checksum hashes these raw bytes, so passing
// the text itself would change the results.
const QByteArray pageA = hex("269b8ab5d1b2ee1bf8c46c49626298db3f360536");
const QByteArray pageB = hex("52e0e9d4f46c97ca5bcb0708d18633698d60fa5f");
}

class tst_EntityPageList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void checksum_data()
    {
        QTest::addColumn<EntityPageList>("pages");
        QTest::addColumn<QByteArray>("checksum");

        // The SHA-1 of no input is a full 20-byte digest, so an empty list does not have an empty
        // checksum.
        QTest::newRow("empty list hashes empty input")
            << EntityPageList() << hex("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        QTest::newRow("only checksums are hashed")
            << EntityPageList{EntityPage(7, 7, pageA), EntityPage(8, 9, pageA)}
            << hex("8748a16bc9a950416f9c3eea03f243a915ce3212");
        // Same page checksums as the row above with other bounds, hence the same expected digest.
        QTest::newRow("bounds do not count")
            << EntityPageList{EntityPage(1, 2, pageA), EntityPage(3, 400, pageA)}
            << hex("8748a16bc9a950416f9c3eea03f243a915ce3212");
        // Appending zero bytes leaves the hash input empty, so this list cannot be told from an
        // empty one by its checksum.
        QTest::newRow("empty page checksum adds nothing")
            << EntityPageList{EntityPage(1, 1, QByteArray())}
            << hex("da39a3ee5e6b4b0d3255bfef95601890afd80709");
    }
    void checksum()
    {
        QFETCH(EntityPageList, pages);
        QFETCH(QByteArray, checksum);
        QCOMPARE(pages.checksum().toHex(), checksum.toHex());
    }

    void orderMatters()
    {
        // The same two pages swapped. Their checksums differ, so the joined bytes differ; with
        // pageA in both, the order could not show.
        const EntityPageList forward{EntityPage(1, 1, pageA), EntityPage(2, 2, pageB)};
        const EntityPageList backward{EntityPage(2, 2, pageB), EntityPage(1, 1, pageA)};
        QVERIFY(forward.checksum() != backward.checksum());
        QCOMPARE(forward.checksum().size(), 20);
    }

    void toString_data()
    {
        QTest::addColumn<EntityPageList>("pages");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << EntityPageList() << "EntityPageList[]";
        QTest::newRow("one page") << EntityPageList{EntityPage(1, 50, hex("0aff"))} << "EntityPageList[{1-50:0aff}]";
        // The hyphen also separates the bounds, so -2 and -1 print as "-2--1". An empty checksum
        // leaves nothing after the colon.
        QTest::newRow("two pages, empty checksum")
            << EntityPageList{EntityPage(-2, -1, hex("00")), EntityPage(3, 9, QByteArray())}
            << "EntityPageList[{-2--1:00}, {3-9:}]";
    }
    void toString()
    {
        QFETCH(EntityPageList, pages);
        QFETCH(QString, text);
        QCOMPARE(pages.toString(), text);
    }
};

KORVEL_TEST_CLASS(tst_EntityPageList)
#include "tst_entitypagelist.moc"
