#pragma once

// One frame of scalable video: its layers, the base layer first, of which the server forwards only as
// many as a receiver can take. A copyable value; the default is null with sequence number 0, no layers
// and an invalid original size (-1 by -1).
// No locks: a thread uses its own copy.

#include <persistent_data_entities/SvcVideoFrameLayer.h>

#include <QList>
#include <QSize>
#include <QString>

class SvcVideoFrame
{
public:
    SvcVideoFrame() = default;
    SvcVideoFrame(qint32 sequenceNumber,
                  bool isKeyFrame,
                  const QList<SvcVideoFrameLayer>& layers,
                  const QSize& originalSize);

    bool isNull() const { return m_isNull; }
    qint32 sequenceNumber() const { return m_sequenceNumber; }
    bool isKeyFrame() const { return m_isKeyFrame; }
    const QList<SvcVideoFrameLayer>& layers() const { return m_layers; }
    const QSize& originalSize() const { return m_originalSize; }

    bool operator==(const SvcVideoFrame& other) const = default;

    // Prints no null flag: a null frame shows its zero members.
    QString toString() const;

private:
    bool m_isNull = true;
    qint32 m_sequenceNumber = 0;
    bool m_isKeyFrame = false;
    QList<SvcVideoFrameLayer> m_layers;
    QSize m_originalSize;
};
