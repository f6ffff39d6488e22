#pragma once

// One layer of a scalable video frame: the picture size it encodes, an encoder parameter carried
// unchanged, and the layer's encoded bytes. A plain value.
// No locks: a thread uses its own copy.

#include <QByteArray>
#include <QSize>

class SvcVideoFrameLayer
{
public:
    SvcVideoFrameLayer() = default;
    SvcVideoFrameLayer(const QSize& size, qint32 layerParameter, const QByteArray& data);

    const QSize& size() const { return m_size; }
    qint32 layerParameter() const { return m_layerParameter; }
    const QByteArray& data() const { return m_data; }

    bool operator==(const SvcVideoFrameLayer& other) const = default;

private:
    QSize m_size;
    qint32 m_layerParameter = 0;
    QByteArray m_data;
};
