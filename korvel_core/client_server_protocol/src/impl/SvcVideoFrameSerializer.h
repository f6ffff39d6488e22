#pragma once

// The byte form of one scalable-video frame (TransmitSvcVideoFrameRequest, SvcVideoFrameEvent), on the
// media path: once per frame from the sender and once per frame to each receiver. Reads outside bytes.
//
// An ArgList of 4 + 3n elements for n layers: sequenceNumber (Int32), isKeyFrame (Bool), n (Int32),
// then per layer its size (Size), layerValue (Int32) and data (ByteArray), and last the frame's
// originalSize (Size). The null frame is empty bytes, and empty bytes read as the null frame. A count
// of zero or less gives a frame without layers.
//
// The reader writes its target only on success and logs nothing: a frame that is not complete is
// simply dropped. Stateless: any thread.

#include <client_server_protocol/src/impl/EntityForms.h>

#include <persistent_data_entities/SvcVideoFrame.h>

namespace client_server_protocol_impl
{
// fromByteArray and toByteArray of one SvcVideoFrame (EntityForm.h).
class SvcVideoFrameSerializer : public EntitySerializer<SvcVideoFrameForm>
{
};
}
