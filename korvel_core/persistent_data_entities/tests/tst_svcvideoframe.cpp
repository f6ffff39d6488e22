/*
 * Checks SvcVideoFrame in its default and its filled state through the getters, the text form and
 * the comparison operators.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/SvcVideoFrame.h>

#include <QTest>

class TestSvcVideoFrame : public QObject
{
    Q_OBJECT

private slots:
    void nullFrame()
    {
        const SvcVideoFrame frame;
        QVERIFY(frame.isNull());
        QCOMPARE(frame.sequenceNumber(), 0);
        QVERIFY(!frame.isKeyFrame());
        QVERIFY(frame.layers().isEmpty());
        // A default QSize is -1 by -1, so a null frame reports an invalid size rather than 0 by 0.
        QCOMPARE(frame.originalSize(), QSize(-1, -1));
        QCOMPARE(frame.toString(),
                 QString("SvcVideoFrame[m_sequenceNumber=0, m_isKeyFrame=false, m_layers.size()=0, "
                         "m_originalSize=QSize[-1x-1]]"));
    }

    void layeredFrame()
    {
        // The three layers differ in size, parameter and data, so a mixed-up order would show, and
        // -2 checks that a negative parameter keeps its sign.
        const QList<SvcVideoFrameLayer> layers{SvcVideoFrameLayer(QSize(320, 180), 0, "base"),
                                               SvcVideoFrameLayer(QSize(640, 360), 1, "mid"),
                                               SvcVideoFrameLayer(QSize(1280, 720), -2, "top")};
        const SvcVideoFrame frame(41, true, layers, QSize(1280, 720));
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.layers().at(2).layerParameter(), -2);
        QCOMPARE(frame.layers().at(1).data(), QByteArray("mid"));
        QCOMPARE(frame.layers().at(0).size(), QSize(320, 180));
        QCOMPARE(frame.toString(),
                 QString("SvcVideoFrame[m_sequenceNumber=41, m_isKeyFrame=true, m_layers.size()=3, "
                         "m_originalSize=QSize[1280x720]]"));
        QCOMPARE(frame, SvcVideoFrame(41, true, layers, QSize(1280, 720)));
        // mid(0, 2) keeps "base" and "mid" and drops "top". The other arguments are equal, so only
        // the layer list can make the frames differ.
        QVERIFY(frame != SvcVideoFrame(41, true, layers.mid(0, 2), QSize(1280, 720)));
    }
};

KORVEL_TEST_CLASS(TestSvcVideoFrame)
#include "tst_svcvideoframe.moc"
