/*
 * Checks the null form, debug text and equality of the upload and download tasks. The text rows
 * store the finished toString() result instead of the task, so one test function can serve both
 * types.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/AttachmentDownloadTask.h>
#include <persistent_data_entities/AttachmentUploadTask.h>

#include <QTest>

class TestAttachmentTransferTask : public QObject
{
    Q_OBJECT

private slots:
    void nullTasks()
    {
        const AttachmentUploadTask upload;
        QVERIFY(upload.isNull());
        QCOMPARE(upload.attachmentId(), 0);
        QVERIFY(upload.filePathName().isEmpty());
        // A null task also reports Active, so the state alone does not tell whether there is a
        // task; isNull() does.
        QCOMPARE(upload.state(), AttachmentUploadTaskState::Active);
        QCOMPARE(upload.toString(), QString("AttachmentUploadTask[Null]"));
        QCOMPARE(AttachmentDownloadTask().toString(), QString("AttachmentDownloadTask[Null]"));
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upload paused")
            << AttachmentUploadTask(12, "C:/f.txt", AttachmentUploadTaskState::Paused).toString()
            << "AttachmentUploadTask[m_attachmentId=12, m_filePathName=C:/f.txt, m_state.name()=Paused]";
        // The space in the path must come out as it is, without quotes or escaping.
        QTest::newRow("download completed")
            << AttachmentDownloadTask(7, "/srv/files/a b.png", AttachmentDownloadTaskState::Completed).toString()
            << "AttachmentDownloadTask[m_attachmentId=7, m_filePathName=/srv/files/a b.png, m_state.name()=Completed]";
        // Pins the number 2 to Paused. Renumbering the states would give numbers already stored
        // another meaning, and this row would fail.
        QTest::newRow("download from a stored number")
            << AttachmentDownloadTask(8, "x", AttachmentDownloadTaskState::fromInt(2)).toString()
            << "AttachmentDownloadTask[m_attachmentId=8, m_filePathName=x, m_state.name()=Paused]";
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void equality()
    {
        const AttachmentUploadTask task(12, "f", AttachmentUploadTaskState::Active);
        QCOMPARE(task, AttachmentUploadTask(12, "f", AttachmentUploadTaskState::Active));
        // This and the next two lines each change a single field, state, id or path, so a
        // comparison that forgets one of them fails on its own line.
        QVERIFY(task != AttachmentUploadTask(12, "f", AttachmentUploadTaskState::Paused));
        QVERIFY(task != AttachmentUploadTask(13, "f", AttachmentUploadTaskState::Active));
        QVERIFY(task != AttachmentUploadTask(12, "g", AttachmentUploadTaskState::Active));
        // The right-hand task has the very values a null task reports: id 0, an empty path and
        // Active. Only the null flag can make the two differ.
        QVERIFY(AttachmentUploadTask() != AttachmentUploadTask(0, QString(), AttachmentUploadTaskState::Active));
    }
};

KORVEL_TEST_CLASS(TestAttachmentTransferTask)
#include "tst_attachmenttransfertask.moc"
