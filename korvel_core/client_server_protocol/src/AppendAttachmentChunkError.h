#pragma once

// The outcome of appending one chunk to an attachment's stored file, as AppendAttachmentChunkResponse
// carries it (Int8). A reader that meets a number it does not know takes "UnknownError": an
// outcome it cannot name is never reported as success.
// A plain value; any thread. See Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_APPEND_ATTACHMENT_CHUNK_ERROR_VALUES(X) \
    X(Ok, 0)                                           \
    X(AttachmentNotFoundByAttachmentIdError, 1)        \
    X(WrongAttachmentStateError, 2)                    \
    X(WrongChunkOffsetError, 3)                        \
    X(ChunkDataTooLongError, 4)                        \
    X(FileWriteError, 5)                               \
    X(UnknownError, 6)

class AppendAttachmentChunkError
{
    KORVEL_ENUMERATION(AppendAttachmentChunkError, qint8, KORVEL_APPEND_ATTACHMENT_CHUNK_ERROR_VALUES)

    constexpr AppendAttachmentChunkError() : AppendAttachmentChunkError(Ok) {}
};

#undef KORVEL_APPEND_ATTACHMENT_CHUNK_ERROR_VALUES
