#pragma once

// The last filler stage: totalNumberOfAttachments attachments made from the files below the
// attachment folders in turn, each on a message of a room chosen evenly among the rooms that hold
// messages, created through the engine, moved at once to ReadyForDownloadFromServerToClient with
// the SHA-1 of its data, and written into the attachment file store. With no message left to
// attach to the stage ends; an attachment the engine refused writes no file. Main thread.

#include <initial_data_filler/impl/TestDataPopulator.h>

#include <QFileInfo>
#include <QList>

namespace initial_data_filler_impl
{
class AttachmentPopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit AttachmentPopulator(TestDataFillerContext* context);

protected:
    QString openingLine() const override;
    void prepare() override;
    Item createNextItem() override;

private:
    QFileInfo nextAttachmentFile();
    // -1 when no room holds a message.
    qint64 randomTextMessageId();
    void createAttachment(qint64 textMessageId);

    QList<QFileInfo> m_files;
    qint32 m_fileIndex = 0;
    QList<qint64> m_roomIds;
};
}
