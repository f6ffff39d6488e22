/*
 * Builds a filled-in scalable video frame and prints one for debugging. The constructor checks
 * nothing, so a frame given no layers still counts as non-null.
 */
#include "SvcVideoFrame.h"

#include <qtaux_core/prime/ToStringBuilder.h>

SvcVideoFrame::SvcVideoFrame(qint32 sequenceNumber,
                             bool isKeyFrame,
                             const QList<SvcVideoFrameLayer>& layers,
                             const QSize& originalSize)
    : m_isNull(false)
    , m_sequenceNumber(sequenceNumber)
    , m_isKeyFrame(isKeyFrame)
    , m_layers(layers)
    , m_originalSize(originalSize)
{
}

QString SvcVideoFrame::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_sequenceNumber", QString::number(m_sequenceNumber));
    builder.add("m_isKeyFrame", m_isKeyFrame);
    // Only the number of layers is printed, which keeps their encoded bytes out of the text.
    builder.add("m_layers.size()", QString::number(m_layers.size()));
    builder.add("m_originalSize", m_originalSize);
    return builder.toString();
}
