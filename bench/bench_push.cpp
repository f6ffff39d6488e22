// The push delay queue under a read-mark event of 50 messages, with 10,000 notifications pending
// and, as the baseline in the same run, with 100. The entries are indexed by message id, so the
// large queue should cost at most twice the small one. No entry matches the reader: every run
// sees the same queue.
#include "BenchSupport.h"

#include <push_notification_sender/PushNotificationSettings.h>
#include <push_notification_sender/impl/PushNotificationClient.h>
#include <push_notification_sender/impl/PushTokenManager.h>
#include <push_notification_sender/impl/TextMessagePushNotificationQueue.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>

#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <memory>

using namespace push_notification_sender_impl;

namespace
{
constexpr qint64 kRecipientsPerMessage = 2;
constexpr qint64 kReadMessages = 50;
constexpr qint64 kReader = 1;

void BM_PushQueueReadMark(benchmark::State& state)
{
    bench::ensureApplication();
    const qint64 pending = state.range(0);
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine(Engine::create(
        createStorageCache(new StorageImpl(dir.filePath(QStringLiteral("bench.db")), nullptr), nullptr), nullptr));
    PushNotificationSettings settings;
    // Nothing falls due while the benchmark runs, and no token is asked for.
    settings.textMessageDelayMs = 24 * 3600 * 1000;
    PushTokenManager tokenManager(engine.get(), settings, nullptr);
    PushNotificationClient client(&tokenManager, settings, nullptr);
    TextMessagePushNotificationQueue queue(engine.get(), &client, settings, nullptr);

    const qint64 messages = pending / kRecipientsPerMessage;
    for (qint64 textMessageId = 1; textMessageId <= messages; ++textMessageId) {
        for (qint64 recipient = 2; recipient < 2 + kRecipientsPerMessage; ++recipient) {
            TextMessagePushNotification notification;
            notification.clientType = ClientType::Android;
            notification.textMessageId = textMessageId;
            notification.userId = recipient;
            notification.roomId = 10;
            queue.enqueue(notification);
        }
    }

    // The 50 messages the reader marks, spread over the queue.
    QList<TextMessage> read;
    for (qint64 i = 0; i < kReadMessages; ++i) {
        TextMessage textMessage(1 + i * messages / kReadMessages, 9, 10, 0, TextMessageType::Regular,
                                TextMarkupType::TextPlain, QStringLiteral("text"), TextMessageProperties(), 1, 1);
        textMessage.properties().textMessageReadTimestamps().insert(kReader, 5);
        read.append(textMessage);
    }
    const TextMessagesUpdatedEngineEvent event{TextMessageSet(read), TextMessageSet(read)};

    for (auto _ : state)
        Q_EMIT engine->engineEvent(event);
    if (queue.pendingCount() != pending)
        state.SkipWithError("the read mark dropped entries it should not have");
    state.SetItemsProcessed(state.iterations() * kReadMessages);
}
}

BENCHMARK(BM_PushQueueReadMark)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
