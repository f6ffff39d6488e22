// The test data filler's parts: the progress text, the text source, the pair draw, the names
// made from portraits and the stored password forms made on the pool.

#include <initial_data_filler/impl/PopulatorProgress.h>
#include <initial_data_filler/impl/RandomDraw.h>
#include <initial_data_filler/impl/StoredPasswordForms.h>
#include <initial_data_filler/impl/TestCharacter.h>
#include <initial_data_filler/impl/TextSource.h>

#include <persistent_data_entities/PasswordHash.h>

#include <test_support/TestMain.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace initial_data_filler_impl;

namespace
{
// Makes the missing parent folders first, since opening a file for writing does not create them; a
// short write counts as failure.
bool writeFixtureFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}
}

// Qt Test runs a slot once for each row of the slot with the same name plus "_data"; slots without
// one run once.
class tst_TestDataFillerParts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // allReady finishes once, after the last form, and every form then checks against its password.
    void storedFormsAreAllReadyTogether_data()
    {
        QTest::addColumn<QStringList>("passwords");
        // With no passwords there is no last form to trigger the finish, yet allReady still has to
        // finish, uncancelled.
        QTest::newRow("none") << QStringList();
        QTest::newRow("one") << QStringList{QStringLiteral("Adm1n!pass")};
        QTest::newRow("the default accounts'")
            << QStringList{QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")};
    }
    void storedFormsAreAllReadyTogether()
    {
        QFETCH(QStringList, passwords);
        const StoredPasswordForms forms(passwords);
        QFuture<void> allReady = forms.allReady();
        // No event loop runs during this wait, so the forms have to finish without one.
        allReady.waitForFinished();
        // The wait also ends for a cancelled future, hence the separate check.
        QVERIFY(!allReady.isCanceled());
        QCOMPARE(forms.size(), passwords.size());
        for (qsizetype index = 0; index < passwords.size(); ++index) {
            QVERIFY(forms.isReady(index));
            QVERIFY(PasswordHash::verify(passwords[index], forms.at(index)));
        }
        // One past the last index has to answer false instead of reading beyond the list.
        QVERIFY(!forms.isReady(passwords.size()));
    }

    void progressText_data()
    {
        QTest::addColumn<qint32>("total");
        QTest::addColumn<qint32>("created");
        QTest::addColumn<qint32>("inSlice");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("text");
        // The percentage comes from the overall count, 150 of 1000, but the rate from the 149 made
        // in the slice.
        QTest::newRow("with total and time") << 1000 << 150 << 149 << qint64(1000) << "150 (15.00%) users created; 149/sec";
        // The rate is scaled to a full second: 4 items in 8 ms are 4 * 1000 / 8 = 500.
        QTest::newRow("rate of a short slice") << 10 << 10 << 4 << qint64(8) << "10 (100.00%) users created; 500/sec";
        // A total of 0 leaves out the percentage, which would need a division by zero.
        QTest::newRow("without total") << 0 << 5 << 5 << qint64(1000) << "5 users created; 5/sec";
        // No elapsed time leaves out the rate in the same way, while the semicolon stays.
        QTest::newRow("without time") << 3 << 1 << 1 << qint64(0) << "1 (33.33%) users created;";
        QTest::newRow("neither") << 0 << 0 << 0 << qint64(0) << "0 users created;";
    }
    void progressText()
    {
        QFETCH(qint32, total);
        QFETCH(qint32, created);
        QFETCH(qint32, inSlice);
        QFETCH(qint64, elapsedMs);
        QFETCH(QString, text);
        PopulatorProgress progress(QStringLiteral("users"), total);
        progress.setCounts(created, inSlice);
        QCOMPARE(progress.toString(elapsedMs), text);
    }

    void progressWhileWaiting()
    {
        // A stage waiting between slices reports the rate since its last line.
        PopulatorProgress progress(QStringLiteral("users"), 3000);
        progress.setCounts(224, 3);
        // The second argument replaces the slice count of 3: 126 items in 1011 ms are 124.6 per
        // second, cut to 124. The percentage is rounded instead, 7.466 to 7.47. This is the form
        // runSlice uses when an item is not ready yet.
        QCOMPARE(progress.toString(1011, 126), QStringLiteral("224 (7.47%) users created; 124/sec"));
    }

    void progressCompletes_data()
    {
        QTest::addColumn<qint32>("total");
        QTest::addColumn<qint32>("made");
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("zero") << 0 << 0;
        // The stages stop on isComplete, so a count of 0 already has to satisfy a total of -5; a
        // test for equality would never be met.
        QTest::newRow("negative makes nothing") << -5 << 0;
    }
    void progressCompletes()
    {
        QFETCH(qint32, total);
        QFETCH(qint32, made);
        PopulatorProgress progress(QStringLiteral("rooms"), total);
        progress.restart();
        qint32 count = 0;
        // The limit of 100 turns a counter that never completes into a failed comparison instead
        // of an endless loop.
        while (!progress.isComplete() && count < 100) {
            progress.increment();
            ++count;
        }
        QCOMPARE(count, made);
        QVERIFY(progress.isWithinTimeSlice());
        // A counter that was never restarted is outside its slice, which is why runSlice calls
        // restart before its loop.
        QVERIFY(!PopulatorProgress().isWithinTimeSlice());
    }

    void textSource()
    {
        QTemporaryDir dir;
        // One file per folder, so the folders' order is the files' order.
        QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("a/one.txt")), "  one  \ntwo\n"));
        // The capital suffix has to be accepted, and twelve blank lines are more than one nextText
        // call can pass.
        QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("b/two.TXT")), QByteArray("\n").repeated(12) + "three\n"));
        QVERIFY(writeFixtureFile(dir.filePath(QStringLiteral("b/skipped.text")), "never\n"));
        // A folder whose name ends in .txt is left out by the isFile check, so the count below
        // stays 2.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("b/folder.txt"))));
        TextSource source({dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")),
                           dir.filePath(QStringLiteral("missing"))});
        QCOMPARE(source.fileCount(), 2);
        QCOMPARE(source.nextText(), QStringLiteral("one"));
        QCOMPARE(source.nextText(), QStringLiteral("two"));
        // The switch and nine blank lines use up the ten attempts; the next call goes on there.
        QCOMPARE(source.nextText(), QString());
        // Three of the twelve blank lines are left; this call passes them and reads the text on
        // its fourth attempt.
        QCOMPARE(source.nextText(), QStringLiteral("three"));
        // The last file is used up, so the switch wraps round to the first and reads it from the
        // start.
        QCOMPARE(source.nextText(), QStringLiteral("one"));
    }

    void textSourceWithoutFiles()
    {
        QTemporaryDir dir;
        // The constructor's attempt to open a first file logs this, and the test fails if the
        // message does not come. The nextText calls make no further attempt, as there is no
        // stream.
        QTest::ignoreMessage(QtCriticalMsg, "Cannot open file for reading: \"\"");
        TextSource source({dir.path()});
        QCOMPARE(source.nextText(), QString());
        QCOMPARE(source.nextText(), QString());
    }

    void pairs_data()
    {
        QTest::addColumn<int>("users");
        QTest::addColumn<int>("perUser");
        QTest::addColumn<int>("pairs");
        // One pair serves two users, so the target is 10 * 3 / 2 = 15.
        QTest::newRow("10 users, 3 per user") << 10 << 3 << 15;
        // There are only 10 * 9 / 2 = 45 different pairs, which caps the target.
        QTest::newRow("10 users, 20 per user: all") << 10 << 20 << 45;
        QTest::newRow("one user") << 1 << 5 << 0;
        QTest::newRow("negative per user") << 10 << -3 << 0;
        // 2000 * 1999 / 2 = 1999000 is every possible pair, so the draw may not miss or repeat a
        // single one.
        QTest::newRow("nearly full: 2000 users, 1999 per user") << 2000 << 1999 << 1999000;
    }
    void pairs()
    {
        QFETCH(int, users);
        QFETCH(int, perUser);
        QFETCH(int, pairs);
        QList<qint64> userIds;
        // The ids run 100, 103, 106 and so on, so a draw that returned list positions instead of
        // ids would be noticed.
        for (int i = 0; i < users; ++i)
            userIds.append(100 + 3 * i);
        QCOMPARE(userIdPairTarget(users, perUser), qint64(pairs));
        const QList<QPair<qint64, qint64>> drawn = randomUserIdPairs(userIds, perUser);
        QCOMPARE(drawn.size(), pairs);
        // A set: two million pairs looked up in the list would cost the test most of its time.
        const QSet<qint64> known(userIds.cbegin(), userIds.cend());
        QSet<QPair<qint64, qint64>> distinct;
        distinct.reserve(drawn.size());
        for (const auto& pair : drawn) {
            // The fixed order rules out a user paired with themselves and gives each couple one
            // form, so the set below would also reveal a pair drawn in both directions.
            QVERIFY(pair.first < pair.second);
            QVERIFY(known.contains(pair.first) && known.contains(pair.second));
            distinct.insert(pair);
        }
        QCOMPARE(distinct.size(), pairs);
    }

    void draws()
    {
        // The draws are random, so the bounds are tried many times over; a single round could miss
        // a value out of range.
        for (int i = 0; i < 1000; ++i) {
            const qint64 index = randomIndex(5);
            QVERIFY(index >= 0 && index < 5);
            const qint64 inRange = randomInRange32(2, 3);
            // Both ends belong to this range, whereas randomIndex leaves out its argument.
            QVERIFY(inRange == 2 || inRange == 3);
            const double unit = randomUnit();
            QVERIFY(unit >= 0 && unit < 1);
        }
        // createTextMessage relies on this when a message has no time span left for its read
        // marks.
        QCOMPARE(randomIndex(1), 0);
        QCOMPARE(randomInRange32(1, 1), 1);
        const QList<int> values{1, 2, 3, 4, 5, 6};
        QList<int> shuffledValues = shuffled(values);
        // Sorting again shows that the shuffle lost and repeated nothing; whether the order
        // changed is not tested.
        std::sort(shuffledValues.begin(), shuffledValues.end());
        QCOMPARE(shuffledValues, values);
        const QList<int> picked = randomDistinct(values, 4);
        QCOMPARE(picked.size(), 4);
        QCOMPARE(QSet<int>(picked.begin(), picked.end()).size(), 4);
        // Asking for 10 of 6 gives all 6, which randomUserIdsOfRoom needs for rooms with few
        // members.
        QCOMPARE(randomDistinct(values, 10).size(), 6);
        QCOMPARE(randomDistinct(values, 0).size(), 0);
    }

    void portraitNames_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("isPortrait");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("displayName");
        // The user name is the part before the underscore in lower case; the display name keeps
        // its case and turns the underscore into a space.
        QTest::newRow("two parts") << "John_Smith.jpg" << true << "john" << "John Smith";
        QTest::newRow("capital suffix") << "john_doe.JPG" << true << "john" << "john doe";
        QTest::newRow("no underscore") << "Carol.jpg" << true << "carol" << "Carol";
        QTest::newRow("empty first part") << "_x.jpg" << true << "" << " x";
        // The name is not reserved at this point; UserPopulator::createUser tells it apart from
        // the administrator by adding a number.
        QTest::newRow("administrator's name") << "admin_x.jpg" << true << "admin" << "admin x";
        // The name ends at the first dot, so "Lee_B" is lost before the underscore is looked for.
        QTest::newRow("up to the first dot") << "Ann.Lee_B.jpg" << true << "ann" << "Ann";
        // fromPortrait still builds a character from a file that isPortrait rejects, so callers
        // have to ask isPortrait first, as UserPopulator does.
        QTest::newRow("other suffix") << "Dave.jpeg" << false << "dave" << "Dave";
    }
    void portraitNames()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, isPortrait);
        QFETCH(QString, userName);
        QFETCH(QString, displayName);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        // The content is no real picture, so the expected results can rest only on the file and
        // its name.
        QVERIFY(writeFixtureFile(path, "jpeg"));
        QCOMPARE(TestCharacter::isPortrait(QFileInfo(path)), isPortrait);
        const TestCharacter character = TestCharacter::fromPortrait(QFileInfo(path));
        QVERIFY(!character.isNull());
        QCOMPARE(character.userName(), userName);
        QCOMPARE(character.displayName(), displayName);
        QCOMPARE(character.picturePath(), QFileInfo(path).absoluteFilePath());
    }
};

KORVEL_TEST_CLASS(tst_TestDataFillerParts)
#include "tst_testdatafillerparts.moc"
