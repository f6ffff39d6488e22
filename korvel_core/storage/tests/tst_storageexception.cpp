/*
 * Checks that a StorageException gives back the location and reason it was built from, joins them
 * into one line of text, and keeps both when it is thrown, caught and copied.
 */
#include <storage/StorageException.h>

#include <QTest>

class tst_StorageException : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::newRow("statement") << "storage_impl::UserDaoImpl::insertOrReplaceUser:57"
                                   << "Connection error; Unable to fetch row"
                                   << "StorageException at storage_impl::UserDaoImpl::insertOrReplaceUser:57"
                                      " - Connection error; Unable to fetch row";
        QTest::newRow("empty what") << "StorageImpl::StorageImpl:12" << ""
                                    << "StorageException at StorageImpl::StorageImpl:12 - ";
        // The fixed text stays even when both parts are empty, so two spaces follow "at": one
        // before the location, one opening the " - " separator.
        QTest::newRow("both empty") << "" << "" << "StorageException at  - ";
    }
    // Runs once for each row of text_data(), which Qt Test finds by the _data suffix.
    void text()
    {
        QFETCH(QString, where);
        QFETCH(QString, what);
        QFETCH(QString, text);
        const StorageException exception(where, what);
        QCOMPARE(exception.where(), where);
        QCOMPARE(exception.what(), what);
        QCOMPARE(exception.toString(), text);
    }

    void thrownByValueCaughtByReference()
    {
        try {
            throw StorageException("a::B::c:1", "reason");
        } catch (const StorageException& exception) {
            // Comparing a copy, not the caught reference, shows that copy construction keeps both
            // strings.
            const StorageException copy = exception;
            QCOMPARE(copy.toString(), QString("StorageException at a::B::c:1 - reason"));
            return;
        }
        QFAIL("not caught");
    }
};

QTEST_GUILESS_MAIN(tst_StorageException)
#include "tst_storageexception.moc"
