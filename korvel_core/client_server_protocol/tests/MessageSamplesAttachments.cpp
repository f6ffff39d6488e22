// Samples of the attachment and transfer messages.
#include "MessageSamples.h"

#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace message_samples
{
void addAttachmentSamples(QList<Sample>& list)
{
    const QByteArray sha1 = hex("a9993e364706816aba3e25717850c26c9cd0d89d");
    const Attachment plan(9001, 12, 5, AttachmentState::Initial, longText("plan.pdf"), 1048576, QByteArray(), {},
                          1765950000000, 1765950000001);
    const Attachment photo(9002, 12, 5, AttachmentState::ReadyForDownloadFromServerToClient, "photo.jpg", 2048, sha1, {},
                           1765950000002, 1765950000003);

    // Requests and their plain answers.
    add(list, new CreateAttachmentRequest(21, 5, -1, longText("plan.pdf"), 1048576));
    add(list, new CreateAttachmentResponse(21, plan));
    add(list, new RenameAttachmentRequest(22, 9001, longText("plan-v2.pdf")));
    add(list, new RenameAttachmentResponse(22, ResponseError(longText("Attachment name is empty"))));
    add(list, new DeleteAttachmentRequest(23, 9001));
    add(list, new DeleteAttachmentResponse(23, ResponseError()));
    add(list, new MoveAttachmentToAnotherTextMessageRequest(24, 9001, 13));
    add(list, new MoveAttachmentToAnotherTextMessageResponse(24, ResponseError(longText("Text message not found"))));

    // What a client learns about attachments.
    add(list, new AttachmentsResponse(25, AttachmentSet({photo, plan})));
    add(list, new AttachmentSummaryChecksumsResponse(26, QMap<qint64, QByteArray>{{5, longBytes('c', 20)}, {7, hex("ff")}}));
    add(list, new AttachmentPagesResponse(27, 5, EntityPageList{EntityPage(9001, 9010, longBytes('p', 20)), EntityPage(9011, 9020, hex("0a1b"))}));
    add(list, new AttachmentIdToLastModifiedResponse(28, 5, EntityIdRange(9001, 9020),
                                                     EntityIdToLastModifiedMap{{9001, 1765950000001}, {9002, 1765950000003}}));
    add(list, new AttachmentFileInfoRequest(29, 9001));
    add(list, new AttachmentFileInfoResponse(29, 9001, true, 524288));

    // The transfer of the file and its thumbnail.
    add(list, new UpdateAttachmentStateRequest(40, 9001, AttachmentState::ChecksumCalculationOnClientSideInProgress));
    add(list, new UpdateAttachmentStateResponse(40, ResponseError(longText("AttachmentState is in it's final state."))));
    add(list, new SetAttachmentFileChecksumRequest(44, 9001, sha1));
    add(list, new SetAttachmentFileChecksumResponse(44, ResponseError(longText("Attachment already has checksum"))));
    add(list, new AppendAttachmentChunkRequest(41, 9001, 1024000, longBytes('c', 4096)));
    add(list, new AppendAttachmentChunkResponse(41, 9001, AppendAttachmentChunkError::WrongChunkOffsetError));
    add(list, new AttachmentChunkRequest(42, 9001, 2048000, 65536));
    add(list, new AttachmentChunkResponse(42, ResponseError(), 9001, 2048000, longBytes('d', 2000)));
    add(list, new AttachmentThumbnailRequest(43, 9001));
    add(list, new AttachmentThumbnailResponse(43, ResponseError(), 9001, longBytes('t', 1500)));
    add(list, new SetAttachmentThumbnailRequest(45, 9001, longBytes('p', 800)));
    add(list, new SetAttachmentThumbnailResponse(45, ResponseError(longText("Attachment not found by attachmentId."))));
}
}
