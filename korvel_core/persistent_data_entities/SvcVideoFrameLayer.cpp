/*
 * Stores a video layer's three values as given, without checking them.
 */
#include "SvcVideoFrameLayer.h"

SvcVideoFrameLayer::SvcVideoFrameLayer(const QSize& size, qint32 layerParameter, const QByteArray& data)
    : m_size(size)
    , m_layerParameter(layerParameter)
    , m_data(data)
{
}
