#pragma once

// The life cycle of an attachment upload; the numbers have gaps.
// A plain value; see Enumeration.h for the operations every enumeration has.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_ATTACHMENT_STATE_VALUES(X)             \
    X(Initial, 1)                                     \
    X(ChecksumCalculationOnClientSideInProgress, 5)   \
    X(ChecksumCalculationOnClientSideFailed, 7)       \
    X(UploadFromClientToServerInProgress, 8)          \
    X(UploadFromClientToServerFailed, 9)              \
    X(ChecksumVerificationOnServerSideInProgress, 12) \
    X(ChecksumVerificationOnServerSideMismatch, 13)   \
    X(ChecksumVerificationOnServerSideFailed, 14)     \
    X(ReadyForDownloadFromServerToClient, 15)

class AttachmentState
{
    KORVEL_ENUMERATION(AttachmentState, qint8, KORVEL_ATTACHMENT_STATE_VALUES)
};

#undef KORVEL_ATTACHMENT_STATE_VALUES
