/*
 * Checks that AttachmentSet keeps one attachment per id in ascending order, both when built from a
 * list and after later inserts.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/AttachmentSet.h>

#include <QTest>

namespace
{
Attachment attachment(qint64 attachmentId, const QString& fileName = QStringLiteral("a.txt"))
{
    return Attachment(attachmentId, 100, 200, AttachmentState::Initial, fileName, 10, QByteArray(), AttachmentProperties(),
                      1, 2);
}
}

class tst_AttachmentSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations()
    {
        // Unsorted and with id 8 twice: 8, 2, 8 must become 2, 8.
        AttachmentSet set(QList<Attachment>{attachment(8), attachment(2), attachment(8)});
        QCOMPARE(set.attachmentIds().values(), (QList<qint64>{2, 8}));
        set.insertOrReplace(attachment(5));
        set.insertOrReplace(attachment(8, QStringLiteral("b.txt")));
        QCOMPARE(set.attachmentIds().values(), (QList<qint64>{2, 5, 8}));
        // Index 2 is id 8 in 2, 5, 8; the new name shows that the insert replaced the old entry
        // rather than being dropped.
        QCOMPARE(set.list().at(2).fileName(), QStringLiteral("b.txt"));
        QCOMPARE(AttachmentSet().attachmentIds().size(), 0);
    }
};

KORVEL_TEST_CLASS(tst_AttachmentSet)
#include "tst_attachmentset.moc"
