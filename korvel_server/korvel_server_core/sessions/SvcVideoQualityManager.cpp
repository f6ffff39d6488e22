/*
 * Limits the layers forwarded from each sender to one receiver by watching how the receiver's
 * confirmations spread out. Each forwarded frame is cut to its sender's limit and noted as pending
 * under a new id; the confirmation with that id turns the note into a timing sample for the
 * sender. The samples yield a delay growth, and too much growth or too many pending frames lowers
 * a limit, while a long quiet time raises one. The three time stamps for lowering, raising and
 * congestion are shared by all senders, so limits change one stream at a time for the whole link.
 */
#include "SvcVideoQualityManager.h"

#include <korvel_server_core/sessions/UserSession.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/prime/GreenTimerContext.h>

using client_server_protocol::SvcVideoFrameEvent;
using client_server_protocol::SvcVideoFrameEventConfirmationCommand;

namespace
{
constexpr qsizetype kMaxPendingEvents = 40;
// Shorter than kSenderFreshnessMs, so by the time a sender's entry goes stale, the events sent for
// it have expired too.
constexpr qint64 kPendingEventLifetimeMs = 5000;
constexpr qsizetype kSampleCount = 32;
// Growth above 8 percent counts as congestion: sends spread over 1000 ms whose confirmations
// spread over 1100 ms give 0.1 and trigger it, 1050 ms gives 0.05 and does not.
constexpr double kCongestionGrowth = 0.08;
constexpr qint64 kMinLoweringIntervalMs = 2500;
constexpr qint64 kRaisingIntervalMs = 20000;
constexpr qint64 kSenderFreshnessMs = 10000;
constexpr qint64 kCleanupIntervalMs = 30000;
constexpr qint32 kMaxLayerLimit = 3;
}

SvcVideoQualityManager::SvcVideoQualityManager(QObject* parent)
    : SvcVideoQualityManager(parent, GreenTimerContext::now())
{
}

// The raising and congestion stamps are copied from m_lastLoweringMillis, which works only while
// that member is declared before them. The timer is just configured here; senderEntry starts it
// when there is something to clean up.
SvcVideoQualityManager::SvcVideoQualityManager(QObject* parent, qint64 startMillis)
    : QObject(parent)
    , m_lastLoweringMillis(startMillis)
    , m_lastRaisingMillis(m_lastLoweringMillis)
    , m_lastCongestionMillis(m_lastLoweringMillis)
    , m_timer(new GreenTimer(this))
{
    m_timer->setInterval(kCleanupIntervalMs);
    connect(m_timer, &GreenTimer::timeout, this, &SvcVideoQualityManager::onTimeout);
}

void SvcVideoQualityManager::processSvcVideoFrame(const UserSession& sender, const SvcVideoFrame& frame,
                                                  SvcVideoFrameEvent* event)
{
    processSvcVideoFrame(sender.userSessionId(), sender.userId(), frame, event);
}

void SvcVideoQualityManager::processSvcVideoFrame(const QByteArray& senderUserSessionId, qint64 senderUserId,
                                                  const SvcVideoFrame& frame, SvcVideoFrameEvent* event)
{
    const qint64 now = GreenTimerContext::now();
    SvcVideoSenderStats& entry = senderEntry(senderUserSessionId, now);
    // Expired events go before the count is taken, otherwise 40 lost confirmations would keep
    // blocking frames until the next cleanup.
    dropExpiredPendingEvents(now);
    // A full queue means the receiver is not keeping up, so the frame is skipped, event stays
    // untouched and no id is used. This reacts even when no confirmations arrive at all, which the
    // growth measure cannot do.
    if (m_pendingEvents.size() >= kMaxPendingEvents) {
        lowerALimit(now);
        return;
    }
    // The limit follows a sender that delivers fewer layers: with a limit of 3 and a frame of 2
    // layers it becomes 2. When the sender returns to 3 layers, the third is forwarded only after
    // the limit has been raised again.
    if (frame.layers().size() < entry.layerLimit)
        setLayerLimit(entry, frame.layers().size());

    const QList<SvcVideoFrameLayer> layers = frame.layers().mid(0, entry.layerLimit);
    qint32 byteCount = 0;
    for (const SvcVideoFrameLayer& layer : layers)
        byteCount += qint32(layer.data().size());
    const qint64 id = m_nextSvcVideoFrameEventId++;
    m_pendingEvents.append({senderUserSessionId, id, now, 0, byteCount});
    *event = SvcVideoFrameEvent(
        id, senderUserId, SvcVideoFrame(frame.sequenceNumber(), frame.isKeyFrame(), layers, frame.originalSize()));
}

void SvcVideoQualityManager::onSvcVideoFrameEventConfirmation(const SvcVideoFrameEventConfirmationCommand& command)
{
    const auto pending = std::find_if(m_pendingEvents.begin(), m_pendingEvents.end(), [&](const auto& sent) {
        return sent.svcVideoFrameEventId == command.svcVideoFrameEventId();
    });
    // An id that expired or was already confirmed is no longer pending, so late and duplicate
    // confirmations add no sample.
    if (pending == m_pendingEvents.end())
        return;
    SentSvcVideoFrameEvent sample = *pending;
    m_pendingEvents.erase(pending);
    // This is the client's clock while sentMillis is the server's. Only differences within the
    // same clock are ever used, so a constant offset between the two does no harm.
    sample.confirmationMillis = command.clientUtcTimestampInMillis();

    const qint64 now = GreenTimerContext::now();
    const auto entry = std::find_if(m_senders.begin(), m_senders.end(), [&](const auto& sender) {
        return isFresh(sender, now) && sender.senderUserSessionId == sample.senderUserSessionId;
    });
    if (entry == m_senders.end())
        return;
    addSample(*entry, sample);

    // Growth in one stream is a sign about the shared link, so the stream that loses a layer need
    // not be the one that showed it.
    for (const SvcVideoSenderStats& sender : std::as_const(m_senders)) {
        if (isFresh(sender, now) && sender.delayGrowth > kCongestionGrowth) {
            lowerALimit(now);
            return;
        }
    }
    // Both waits are needed: the first spaces the raises, the second demands that no congestion
    // was noted lately, even congestion that did not lower a limit.
    if (now - m_lastRaisingMillis < kRaisingIntervalMs || now - m_lastCongestionMillis < kRaisingIntervalMs)
        return;
    SvcVideoSenderStats* mostRestricted = nullptr;
    // With limits 3, 1 and 1 the second entry goes to 2; the strict comparison keeps the earlier
    // one on a tie.
    for (SvcVideoSenderStats& sender : m_senders) {
        if (isFresh(sender, now) && sender.layerLimit < kMaxLayerLimit &&
            (!mostRestricted || sender.layerLimit < mostRestricted->layerLimit))
            mostRestricted = &sender;
    }
    if (mostRestricted) {
        setLayerLimit(*mostRestricted, mostRestricted->layerLimit + 1);
        m_lastRaisingMillis = now;
    }
}

void SvcVideoQualityManager::onTimeout()
{
    const qint64 now = GreenTimerContext::now();
    // Stale entries are already ignored by the lookups, so this removal only frees their memory
    // and samples.
    m_senders.removeIf([&](const SvcVideoSenderStats& sender) { return !isFresh(sender, now); });
    dropExpiredPendingEvents(now);
    if (m_senders.isEmpty())
        m_timer->stop();
}

SvcVideoQualityManager::SvcVideoSenderStats& SvcVideoQualityManager::senderEntry(const QByteArray& senderUserSessionId,
                                                                                 qint64 now)
{
    auto entry = std::find_if(m_senders.begin(), m_senders.end(), [&](const auto& sender) {
        return isFresh(sender, now) && sender.senderUserSessionId == senderUserSessionId;
    });
    // A sender returning after its entry went stale starts over with the full limit and no
    // samples. The stale entry may remain beside the new one until the timer removes it. The
    // returned reference is valid only until m_senders changes.
    if (entry == m_senders.end()) {
        m_senders.append({senderUserSessionId, now, {}, 0, kMaxLayerLimit});
        entry = m_senders.end() - 1;
    }
    entry->lastActivityMillis = now;
    if (!m_timer->isActive())
        m_timer->start();
    return *entry;
}

bool SvcVideoQualityManager::isFresh(const SvcVideoSenderStats& entry, qint64 now) const
{
    return now - entry.lastActivityMillis <= kSenderFreshnessMs;
}

void SvcVideoQualityManager::dropExpiredPendingEvents(qint64 now)
{
    m_pendingEvents.removeIf(
        [now](const SentSvcVideoFrameEvent& sent) { return now - sent.sentMillis > kPendingEventLifetimeMs; });
}

void SvcVideoQualityManager::lowerALimit(qint64 now)
{
    // Noted before the interval check, so congestion that comes too soon for another lowering
    // still postpones the next raise.
    m_lastCongestionMillis = now;
    if (now - m_lastLoweringMillis < kMinLoweringIntervalMs)
        return;
    SvcVideoSenderStats* mostGenerous = nullptr;
    for (SvcVideoSenderStats& sender : m_senders) {
        if (isFresh(sender, now) && sender.layerLimit > 1 &&
            (!mostGenerous || sender.layerLimit > mostGenerous->layerLimit))
            mostGenerous = &sender;
    }
    // When every fresh stream is already at 1 layer nothing is lowered, and the lowering interval
    // is not restarted.
    if (mostGenerous) {
        setLayerLimit(*mostGenerous, mostGenerous->layerLimit - 1);
        m_lastLoweringMillis = now;
    }
}

// A span or step of 0 (sends within one millisecond) says nothing about the link: the growth
// stays as it was rather than turning infinite.
void SvcVideoQualityManager::addSample(SvcVideoSenderStats& entry, const SentSvcVideoFrameEvent& sample)
{
    entry.samples.append(sample);
    // Reached once per entry, when the 32nd sample arrives, to get a first value from the whole
    // span. Afterwards the list grows to 33 and is cut back to 32 on each call, so the other
    // branch takes over; before that the growth stays 0.
    if (entry.samples.size() == kSampleCount) {
        const qint64 sentSpan = entry.samples.constLast().sentMillis - entry.samples.constFirst().sentMillis;
        const qint64 confirmationSpan =
            entry.samples.constLast().confirmationMillis - entry.samples.constFirst().confirmationMillis;
        if (sentSpan != 0)
            entry.delayGrowth = double(confirmationSpan - sentSpan) / double(sentSpan);
    } else if (entry.samples.size() > kSampleCount) {
        const SentSvcVideoFrameEvent& newest = entry.samples.at(entry.samples.size() - 1);
        const SentSvcVideoFrameEvent& previous = entry.samples.at(entry.samples.size() - 2);
        const qint64 sentStep = newest.sentMillis - previous.sentMillis;
        const qint64 confirmationStep = newest.confirmationMillis - previous.confirmationMillis;
        // A moving average that gives the newest step a weight of 5 percent. With a growth of 0.1,
        // a send step of 40 ms and a confirmation step of 60 ms, the result is 0.95 * 0.1 + 0.05 *
        // 0.5 = 0.12. Steps closer together than the sends pull it down.
        if (sentStep != 0)
            entry.delayGrowth =
                0.95 * entry.delayGrowth + 0.05 * double(confirmationStep - sentStep) / double(sentStep);
        entry.samples.removeFirst();
    }
}

// Clamps to 1 to 3, so a frame without layers (0) still leaves a limit of 1. The wide parameter
// takes a list size unconverted, and the range is checked before narrowing.
void SvcVideoQualityManager::setLayerLimit(SvcVideoSenderStats& entry, qint64 value)
{
    entry.layerLimit = value > kMaxLayerLimit ? kMaxLayerLimit : value < 2 ? 1 : qint32(value);
}

#include "moc_SvcVideoQualityManager.cpp"
