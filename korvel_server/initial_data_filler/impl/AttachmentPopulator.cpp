/*
 * Creates test attachments by joining files from the configured directories to messages already in
 * the database. The constructor collects the files, prepare reads the target count and the rooms,
 * and createNextItem then handles one attachment per call until the target is met or no room has
 * messages. Rooms and messages must therefore exist before prepare runs. Files are used in turn,
 * while messages are drawn at random.
 */
#include "AttachmentPopulator.h"

#include <initial_data_filler/impl/RandomDraw.h>
#include <initial_data_filler/impl/TestDataFillerContext.h>

#include <attachment_file_storage/AttachmentFileStorage.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/RoomSet.h>

#include <qtaux_core/misc/FileUtil.h>
#include <qtaux_core/misc/RecursiveFileIterator.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>

#include <algorithm>

namespace initial_data_filler_impl
{
AttachmentPopulator::AttachmentPopulator(TestDataFillerContext* context)
    : TestDataPopulator(context)
{
    RecursiveFileIterator files(context->config().attachmentsDirs());
    // The iterator signals its end with an empty path. Entries that are not regular files, such as
    // directories, are skipped.
    for (QFileInfo info = files.next(); !info.filePath().isEmpty(); info = files.next()) {
        if (info.isFile())
            m_files.append(info);
    }
}

QString AttachmentPopulator::openingLine() const
{
    return QStringLiteral("### Creating attachments...");
}

void AttachmentPopulator::prepare()
{
    m_progress = PopulatorProgress(QStringLiteral("attachments"), m_context->config().totalNumberOfAttachments());
    const RoomSet rooms = engine()->roomEngine()->selectAllRooms();
    for (const Room& room : rooms.list())
        m_roomIds.append(room.roomId());
    // Sorted so that a drawn index means the same room whatever order the set lists them in.
    std::sort(m_roomIds.begin(), m_roomIds.end());
    qDebug().noquote() << QStringLiteral("Found %1 attachment files").arg(m_files.size());
}

// Returns Made even when createAttachment stops early, so one unreadable file does not end the
// run.
TestDataPopulator::Item AttachmentPopulator::createNextItem()
{
    if (m_progress.isComplete())
        return Item::Finished;
    const qint64 textMessageId = randomTextMessageId();
    if (textMessageId == -1)
        return Item::Finished;
    createAttachment(textMessageId);
    return Item::Made;
}

QFileInfo AttachmentPopulator::nextAttachmentFile()
{
    if (m_files.isEmpty())
        return QFileInfo();
    // Wraps around so that a few files can serve any number of attachments: with three files,
    // index 3 goes back to 0 and the first file is used again.
    if (m_fileIndex < 0 || m_fileIndex >= m_files.size())
        m_fileIndex = 0;
    return m_files[m_fileIndex++];
}

// Draws a room first and then one of its messages, so a room's number of messages does not affect
// how often it is picked, as long as it has one. Returns -1 when no room is left.
qint64 AttachmentPopulator::randomTextMessageId()
{
    while (!m_roomIds.isEmpty()) {
        const qsizetype index = qsizetype(randomIndex(m_roomIds.size()));
        const QList<qint64> textMessageIds =
            engine()->textMessageEngine()->textMessageIdToLastModifiedMap(m_roomIds[index]).keys();
        if (!textMessageIds.isEmpty())
            return textMessageIds[qsizetype(randomIndex(textMessageIds.size()))];
        // An empty room is dropped for good, so each miss shortens the list and the loop must end.
        // Messages added to that room later are not noticed.
        m_roomIds.removeAt(index);
    }
    qCritical() << "No rooms containing text messages";
    return -1;
}

void AttachmentPopulator::createAttachment(qint64 textMessageId)
{
    const QFileInfo file = nextAttachmentFile();
    QByteArray data;
    // Read before anything is created, so an unreadable file leaves no attachment record behind.
    if (!FileUtil::readAll(file.absoluteFilePath(), &data)) {
        qCritical() << "Cannot read file:" << file.absoluteFilePath();
        return;
    }
    const QByteArray checksum = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    AttachmentEngine* attachmentEngine = engine()->attachmentEngine();
    const Attachment created = attachmentEngine->createAttachment(textMessageId, file.fileName(), file.size());
    // A null result means there is no record to complete and no id to store the data under.
    if (created.isNull())
        return;
    // Replaces the whole record: the fields of the created one are carried over, while the state,
    // the SHA-1 checksum and the modification time are new. No client uploads this file, so the
    // state is set to ready directly.
    attachmentEngine->updateAttachment(Attachment(created.attachmentId(), created.textMessageId(), created.roomId(),
                                                  AttachmentState::ReadyForDownloadFromServerToClient,
                                                  created.fileName(), created.fileSize(), checksum,
                                                  created.properties(), created.createdUtcMillis(),
                                                  QDateTime::currentMSecsSinceEpoch()));
    // The content is stored under the attachment id, which is known only once the engine has
    // created the record.
    AttachmentFileStorage::instance(m_context->server())->writeAttachmentFile(created.attachmentId(), data);
}
}

#include "moc_AttachmentPopulator.cpp"
