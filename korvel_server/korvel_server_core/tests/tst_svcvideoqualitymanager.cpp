// The SVC video quality manager on a clock the test sets: layer limits from the frames and from
// the timing of confirmations, ties, the growth figure, and the pending-event bound with its expiry.

#include <korvel_server_core/sessions/SvcVideoQualityManager.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <qtaux_core/prime/GreenTimerContext.h>

#include <test_support/TestMain.h>

#include <QTest>

using client_server_protocol::SvcVideoFrameEvent;
using client_server_protocol::SvcVideoFrameEventConfirmationCommand;
using Stats = SvcVideoQualityManager::SvcVideoSenderStats;

namespace
{
qint64 s_now = 0;
qint64 fakeNow()
{
    return s_now;
}

SvcVideoFrame frame(int layerCount)
{
    QList<SvcVideoFrameLayer> layers;
    for (int i = 0; i < layerCount; ++i)
        layers.append(SvcVideoFrameLayer(QSize(160 << i, 120 << i), i, QByteArray(100 << i, 'v')));
    return SvcVideoFrame(7, true, layers, QSize(640, 480));
}

const QByteArray kS1(32, '1');
const QByteArray kS2(32, '2');
const QByteArray kS3(32, '3');
}

class tst_SvcVideoQualityManager : public QObject
{
    Q_OBJECT

private:
    SvcVideoFrameEvent send(SvcVideoQualityManager& manager, const QByteArray& sender, int layers = 3)
    {
        SvcVideoFrameEvent event;
        manager.processSvcVideoFrame(sender, sender.at(0) - '0', frame(layers), &event);
        return event;
    }

    void confirm(SvcVideoQualityManager& manager, const SvcVideoFrameEvent& event, qint64 clientMillis)
    {
        manager.onSvcVideoFrameEventConfirmation(
            SvcVideoFrameEventConfirmationCommand(event.svcVideoFrameEventId(), clientMillis));
    }

    static QList<qint32> limits(const SvcVideoQualityManager& manager)
    {
        QList<qint32> result;
        for (const Stats& stats : manager.senderStats())
            result.append(stats.layerLimit);
        return result;
    }

private Q_SLOTS:
    void initTestCase() { GreenTimerContext::setClock(fakeNow); }
    void cleanupTestCase() { GreenTimerContext::setClock(nullptr); }
    void init() { s_now = 1000000; }

    void framesKeepAtMostTheirLayers()
    {
        SvcVideoQualityManager manager(nullptr);
        const SvcVideoFrameEvent first = send(manager, kS1, 2);
        QVERIFY(!first.isNull());
        QCOMPARE(first.svcVideoFrameEventId(), 1);
        QCOMPARE(first.senderUserId(), 1);
        QCOMPARE(first.svcVideoFrame().layers().size(), 2);
        QCOMPARE(first.svcVideoFrame().sequenceNumber(), 7);
        QCOMPARE(first.svcVideoFrame().originalSize(), QSize(640, 480));
        QCOMPARE(limits(manager), QList<qint32>{2});
        // The limit stays: a later 3-layer frame is cut to 2, the base layer first.
        const SvcVideoFrameEvent second = send(manager, kS1, 3);
        QCOMPARE(second.svcVideoFrameEventId(), 2);
        QCOMPARE(second.svcVideoFrame().layers(), frame(3).layers().mid(0, 2));
        send(manager, kS1, 0);
        QCOMPARE(limits(manager), QList<qint32>{1});
    }

    // Three senders at limit 3, one congested stream: each lowering takes the first entry with the
    // most layers, at most one per 2500 ms.
    void tiedSendersLoseLayersInCreationOrder()
    {
        SvcVideoQualityManager manager(nullptr);
        s_now += 3000;
        send(manager, kS1);
        send(manager, kS2);
        send(manager, kS3);
        // Confirmations spread out twice as fast as the frames are sent.
        qint64 client = 0;
        qint64 lastSent = s_now;
        auto congestedStep = [&] {
            s_now += 10;
            client += 2 * (s_now - lastSent);
            lastSent = s_now;
            confirm(manager, send(manager, kS1), client);
        };
        for (int i = 0; i < 31; ++i)
            congestedStep();
        QCOMPARE(limits(manager), (QList<qint32>{3, 3, 3}));
        congestedStep();
        QCOMPARE(limits(manager), (QList<qint32>{2, 3, 3}));
        // Congestion within 2500 ms only restarts the congestion clock.
        for (int i = 0; i < 10; ++i)
            congestedStep();
        QCOMPARE(limits(manager), (QList<qint32>{2, 3, 3}));

        const QList<QList<qint32>> expected{{2, 2, 3}, {2, 2, 2}, {1, 2, 2}, {1, 1, 2}};
        for (const QList<qint32>& step : expected) {
            s_now += 2490;
            send(manager, kS2);
            send(manager, kS3);
            congestedStep();
            QCOMPARE(limits(manager), step);
        }
    }

    void growthIsFirstComputedAtThe32ndSample()
    {
        SvcVideoQualityManager manager(nullptr);
        QList<SvcVideoFrameEvent> events;
        for (int i = 0; i < 34; ++i) {
            events.append(send(manager, kS1));
            s_now += 10;
        }
        // Sent every 10 ms, confirmed every 11 ms: a growth of 0.1 over the first 32.
        for (int i = 0; i < 31; ++i)
            confirm(manager, events[i], 5000 + 11 * i);
        QCOMPARE(manager.senderStats().at(0).samples.size(), 31);
        QCOMPARE(manager.senderStats().at(0).delayGrowth, 0.0);
        confirm(manager, events[31], 5000 + 11 * 31);
        QCOMPARE(manager.senderStats().at(0).delayGrowth, (341.0 - 310.0) / 310.0);
        // Then an average: confirmed 20 ms after the previous one.
        confirm(manager, events[32], 5000 + 11 * 31 + 20);
        QCOMPARE(manager.senderStats().at(0).samples.size(), 32);
        QCOMPARE(manager.senderStats().at(0).delayGrowth, 0.95 * (31.0 / 310.0) + 0.05 * (20.0 - 10.0) / 10.0);
    }

    // Samples go by the order of the confirmations: an earlier event confirmed last makes a
    // negative sent step, which counts like any other.
    void outOfOrderConfirmationEntersWithANegativeStep()
    {
        SvcVideoQualityManager manager(nullptr);
        QList<SvcVideoFrameEvent> events;
        for (int i = 0; i < 34; ++i) {
            events.append(send(manager, kS1));
            s_now += 10;
        }
        for (int i = 0; i < 32; ++i)
            confirm(manager, events[i], 10 * i);
        QCOMPARE(manager.senderStats().at(0).delayGrowth, 0.0);
        confirm(manager, events[33], 330);
        const double afterNewest = 0.95 * 0.0 + 0.05 * (20.0 - 20.0) / 20.0;
        QCOMPARE(manager.senderStats().at(0).delayGrowth, afterNewest);
        confirm(manager, events[32], 335);
        QCOMPARE(manager.senderStats().at(0).delayGrowth, 0.95 * afterNewest + 0.05 * (5.0 - -10.0) / -10.0);
    }

    void zeroSpanOrStepLeavesTheGrowth()
    {
        SvcVideoQualityManager manager(nullptr);
        QList<SvcVideoFrameEvent> events;
        for (int i = 0; i < 34; ++i)
            events.append(send(manager, kS1));
        for (int i = 0; i < 34; ++i) {
            confirm(manager, events[i], 100 * i);
            QCOMPARE(manager.senderStats().at(0).delayGrowth, 0.0);
        }
        QCOMPARE(limits(manager), QList<qint32>{3});
    }

    // Forty unconfirmed events stop forwarding from every sender; once they are over 5000 ms old
    // they are given up, on the next frame or on the 30 s tick.
    void pendingEventsStopForwardingUntilTheyExpire()
    {
        SvcVideoQualityManager manager(nullptr);
        for (int i = 0; i < 40; ++i) {
            QVERIFY(!send(manager, kS1).isNull());
            s_now += 10;
        }
        QVERIFY(send(manager, kS2).isNull());
        QVERIFY(send(manager, kS1).isNull());
        QCOMPARE(manager.pendingEventCount(), 40);
        // The first event is now over 5000 ms old: one more frame goes through.
        s_now += 5000 - 400 + 10;
        QCOMPARE(send(manager, kS2).svcVideoFrameEventId(), 41);
        QCOMPARE(manager.pendingEventCount(), 40);
        QVERIFY(send(manager, kS2).isNull());

        // On the tick: the senders are stale by then, and the events with them.
        s_now += 30000;
        QTRY_COMPARE(manager.pendingEventCount(), 0);
        QVERIFY(manager.senderStats().isEmpty());
    }

    void limitsRecoverAfter20sWithoutCongestion()
    {
        SvcVideoQualityManager manager(nullptr);
        s_now += 3000;
        for (int i = 0; i < 40; ++i)
            send(manager, kS1);
        send(manager, kS1); // pending bound reached: a sign of congestion that lowers
        QCOMPARE(limits(manager), QList<qint32>{2});
        qint64 client = 0;
        auto calmStep = [&](qint64 step) {
            s_now += step;
            client += step;
            confirm(manager, send(manager, kS1), client);
        };
        // The forty are given up with the next frame, 5001 ms on; the limit comes back 20000 ms
        // after the congestion (and after the manager's creation, the last raising so far).
        s_now += 5001;
        calmStep(1);
        // Frames keep the entry fresh (10000 ms).
        calmStep(5000);
        calmStep(5000);
        calmStep(20000 - 5001 - 1 - 5000 - 5000 - 1);
        QCOMPARE(limits(manager), QList<qint32>{2});
        calmStep(1);
        QCOMPARE(limits(manager), QList<qint32>{3});
        calmStep(5000);
        QCOMPARE(limits(manager), QList<qint32>{3});
    }

    // After 10000 ms without frames a sender's entry is stale: a late confirmation is consumed
    // without effect, and its next frame starts a new entry at limit 3.
    void staleSenderStartsAFreshEntry()
    {
        SvcVideoQualityManager manager(nullptr);
        const SvcVideoFrameEvent late = send(manager, kS1, 1);
        s_now += 10001;
        confirm(manager, late, 1);
        QCOMPARE(manager.pendingEventCount(), 0);
        QCOMPARE(manager.senderStats().at(0).samples.size(), 0);
        QCOMPARE(send(manager, kS1, 3).svcVideoFrame().layers().size(), 3);
        QCOMPARE(limits(manager), (QList<qint32>{1, 3}));
    }
};

KORVEL_TEST_CLASS(tst_SvcVideoQualityManager)
#include "tst_svcvideoqualitymanager.moc"
