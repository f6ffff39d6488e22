/*
 * Writes a layered video frame as a flat element list and reads it back. The layer count stands
 * before the layers because the original size follows them, and the reader needs the count to know
 * where the layers end.
 */
#include "SvcVideoFrameSerializer.h"

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol_impl
{
bool SvcVideoFrameSerializer::fromByteArray(const QByteArray& bytes, SvcVideoFrame* frame)
{
    if (bytes.isEmpty()) {
        *frame = SvcVideoFrame();
        return true;
    }
    ArgReader reader(bytes);
    const qint32 sequenceNumber = reader.readInt32();
    const bool isKeyFrame = reader.readBool();
    const qint32 layerCount = reader.readInt32();
    // The count comes from the sender: no reserve from it, and the first missing element ends the loop.
    QList<SvcVideoFrameLayer> layers;
    // With a count of 2 the layers take elements 3 to 8 and the original size is element 9, ten in
    // all.
    for (qint32 k = 0; k < layerCount && !reader.hasError(); ++k) {
        const QSize size = reader.readSize();
        const qint32 layerValue = reader.readInt32();
        const QByteArray data = reader.readByteArray();
        // Keeps a layer whose elements were only partly read out of the list.
        if (!reader.hasError())
            layers.append(SvcVideoFrameLayer(size, layerValue, data));
    }
    const QSize originalSize = reader.readSize();
    // One check covers every read above, so it relies on the reader's error staying set once
    // raised.
    if (reader.hasError())
        return false;
    *frame = SvcVideoFrame(sequenceNumber, isKeyFrame, layers, originalSize);
    return true;
}

QByteArray SvcVideoFrameSerializer::toByteArray(const SvcVideoFrame& frame)
{
    if (frame.isNull())
        return QByteArray();
    ArgList args;
    args.append(frame.sequenceNumber());
    args.append(frame.isKeyFrame());
    args.append(qint32(frame.layers().size()));
    for (const SvcVideoFrameLayer& layer : frame.layers()) {
        args.append(layer.size());
        args.append(layer.layerParameter());
        args.append(layer.data());
    }
    args.append(frame.originalSize());
    return args.toByteArray();
}
}
