/*
 * Walks small folder trees with RecursiveFileIterator and compares the paths it returns, in order.
 * The helper walk drains the iterator until it hands out an entry with an empty path, its sign for
 * the end. One tree is built once and only read by the tests; the test with a link cycle builds
 * its own, so that the shared tree stays as it is.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/misc/RecursiveFileIterator.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Paths are made relative to the base so that they can be compared with short literals. The
// iterator is left at its end: a second call gives an empty list unless reset is called between.
// The limit lets an endless walk fail in the comparison instead of hanging.
QStringList walk(RecursiveFileIterator& iterator, const QString& base)
{
    QStringList paths;
    for (QFileInfo entry = iterator.next(); !entry.filePath().isEmpty(); entry = iterator.next()) {
        paths.append(QDir(base).relativeFilePath(entry.filePath()));
        if (paths.size() > 1000)
            break; // a walk that does not end
    }
    return paths;
}

// Leaves an empty file, closed when the QFile goes out of scope. A failed check returns from this
// helper only.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}
}

class tst_RecursiveFileIterator : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // A holds the folder C (with the file d) and the file e; B holds the file f.
        QDir base(m_dir.path());
        QVERIFY(base.mkpath("A/C"));
        QVERIFY(base.mkpath("B"));
        touch(base.filePath("A/C/d"));
        touch(base.filePath("A/e"));
        // This name is in none of the expected lists, so the walk must leave hidden files out.
        touch(base.filePath("A/.hidden"));
        touch(base.filePath("B/f"));
    }

    void depthFirstPreOrder()
    {
        QDir base(m_dir.path());
        // The missing root stands between two real ones: it must be passed over without ending the
        // walk before B.
        RecursiveFileIterator iterator({base.filePath("A"), base.filePath("missing"), base.filePath("B")});
        const QStringList paths = walk(iterator, m_dir.path());
        // The order of siblings within a folder is open, so both orders are accepted. What is
        // fixed is that a folder comes right before its own content and that roots keep their
        // given order.
        const QStringList cFirst{"A", "A/C", "A/C/d", "A/e", "B", "B/f"};
        const QStringList eFirst{"A", "A/e", "A/C", "A/C/d", "B", "B/f"};
        QVERIFY2(paths == cFirst || paths == eFirst, qPrintable(paths.join(", ")));
        // The walk stays over, then starts again on reset.
        QVERIFY(iterator.next().filePath().isEmpty());
        QVERIFY(iterator.next().filePath().isEmpty());
        iterator.reset();
        QCOMPARE(walk(iterator, m_dir.path()), paths);
    }

    void fileRoot()
    {
        // A root that is a file is returned itself, as the only entry.
        RecursiveFileIterator iterator({QDir(m_dir.path()).filePath("B/f")});
        QCOMPARE(walk(iterator, m_dir.path()), QStringList{"B/f"});
    }

    void linkCycleEnds()
    {
        QTemporaryDir dir;
        QDir base(dir.path());
        QVERIFY(base.mkpath("top/inner"));
        touch(base.filePath("top/inner/file"));
        // The link leads back up to top. Following it would give top/inner/back/inner/back and so
        // on without end.
        QVERIFY(QFile::link(base.filePath("top"), base.filePath("top/inner/back")));
        RecursiveFileIterator iterator({base.filePath("top")});
        QStringList paths = walk(iterator, dir.path());
        // top and inner each come before their content and have no siblings, so these two places
        // are certain. The link and the file may come in either order, hence the sort.
        QCOMPARE(paths.mid(0, 2), (QStringList{"top", "top/inner"}));
        paths.sort();
        // The link is returned once and not walked again.
        QCOMPARE(paths, (QStringList{"top", "top/inner", "top/inner/back", "top/inner/file"}));
    }
};

KORVEL_TEST_CLASS(tst_RecursiveFileIterator)
#include "tst_recursivefileiterator.moc"
