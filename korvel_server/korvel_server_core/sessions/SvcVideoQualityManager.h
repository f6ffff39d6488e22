#pragma once

// Decides, for one receiving session, how many layers of each sender's SVC video it forwards.
// From the timing of the receiver's confirmations it tells whether the receiver's link falls
// behind: then the most generous stream loses a layer (at most once per 2500 ms); after 20000 ms
// without trouble the most restricted stream gains one back (at most once per 20000 ms).
//
// What holds: a layer limit is always 1 to 3; at most 40 events wait for confirmation, and one
// that has waited over 5000 ms is given up, so lost confirmations never stop the video for good;
// ties go to the sender entry created first. Times are read from GreenTimerContext::now, the
// monotonic clock of the timers, so a wall-clock change fakes no congestion and tests can set it.
// One per receiving session, its child, made when the session first forwards or confirms SVC
// video. Main thread only.

#include <client_server_protocol/src/SessionCallMessages.h>
#include <persistent_data_entities/SvcVideoFrame.h>

#include <QByteArray>
#include <QList>
#include <QObject>

class GreenTimer;
class UserSession;

namespace client_server_protocol
{
class SvcVideoFrameEventConfirmationCommand;
}

class SvcVideoQualityManager : public QObject
{
    Q_OBJECT

public:
    struct SentSvcVideoFrameEvent
    {
        QByteArray senderUserSessionId;
        qint64 svcVideoFrameEventId = 0;
        qint64 sentMillis = 0;
        // The receiving client's clock; 0 until confirmed.
        qint64 confirmationMillis = 0;
        qint32 byteCount = 0;
    };

    struct SvcVideoSenderStats
    {
        QByteArray senderUserSessionId;
        qint64 lastActivityMillis = 0;
        // The latest confirmed events, in the order their confirmations came, at most 32.
        QList<SentSvcVideoFrameEvent> samples;
        // How much faster confirmations spread out than the sends, as a fraction of the sends.
        double delayGrowth = 0;
        qint32 layerLimit = 3;
    };

    explicit SvcVideoQualityManager(QObject* parent);
    // As if made at `startMillis` (GreenTimerContext::now): no limit changes within the first
    // 2500 ms (lowering) or 20000 ms (raising) after it.
    SvcVideoQualityManager(QObject* parent, qint64 startMillis);

    // `event` gets the frame as this receiver is to have it, or stays as it was (null) when the
    // frame is not forwarded to this receiver.
    void processSvcVideoFrame(const UserSession& sender, const SvcVideoFrame& frame,
                              client_server_protocol::SvcVideoFrameEvent* event);
    void processSvcVideoFrame(const QByteArray& senderUserSessionId, qint64 senderUserId, const SvcVideoFrame& frame,
                              client_server_protocol::SvcVideoFrameEvent* event);
    void onSvcVideoFrameEventConfirmation(const client_server_protocol::SvcVideoFrameEventConfirmationCommand& command);

    // For inspection: the sender entries in creation order, and how many events wait.
    const QList<SvcVideoSenderStats>& senderStats() const { return m_senders; }
    qsizetype pendingEventCount() const { return m_pendingEvents.size(); }

private Q_SLOTS:
    void onTimeout();

private:
    // The first fresh entry of the sender, made when there is none; its activity restarted.
    SvcVideoSenderStats& senderEntry(const QByteArray& senderUserSessionId, qint64 now);
    bool isFresh(const SvcVideoSenderStats& entry, qint64 now) const;
    void dropExpiredPendingEvents(qint64 now);
    void lowerALimit(qint64 now);
    static void addSample(SvcVideoSenderStats& entry, const SentSvcVideoFrameEvent& sample);
    static void setLayerLimit(SvcVideoSenderStats& entry, qint64 value);

    qint64 m_nextSvcVideoFrameEventId = 1;
    QList<SentSvcVideoFrameEvent> m_pendingEvents;
    QList<SvcVideoSenderStats> m_senders;
    qint64 m_lastLoweringMillis;
    qint64 m_lastRaisingMillis;
    qint64 m_lastCongestionMillis;
    GreenTimer* m_timer;
};
