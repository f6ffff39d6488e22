// Samples of the attachment and transfer messages.
#include "MessageSamples.h"

namespace message_samples
{
void addAttachmentSamples(QList<Sample>& list)
{
    const QByteArray sha1 = hex("a9993e364706816aba3e25717850c26c9cd0d89d");

    add(list, new AppendAttachmentChunkRequest(41, 9001, 1024000, longBytes('c', 4096)));
    add(list, new AppendAttachmentChunkResponse(41, 9001, AppendAttachmentChunkError::WrongChunkOffsetError));
    add(list, new AttachmentChunkRequest(42, 9001, 2048000, 65536));
    add(list, new AttachmentChunkResponse(42, ResponseError(), 9001, 2048000, longBytes('d', 2000)));
    add(list, new AttachmentThumbnailRequest(43, 9001));
    add(list, new AttachmentThumbnailResponse(43, ResponseError(), 9001, longBytes('t', 1500)));
    add(list, new SetAttachmentFileChecksumRequest(44, 9001, sha1));
    add(list, new SetAttachmentFileChecksumResponse(44, ResponseError(longText("Attachment already has checksum"))));
    add(list, new SetAttachmentThumbnailRequest(45, 9001, longBytes('p', 800)));
    add(list, new SetAttachmentThumbnailResponse(45, ResponseError(longText("Attachment not found by attachmentId."))));
}
}
