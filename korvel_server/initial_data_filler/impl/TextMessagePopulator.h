#pragma once

// The fourth filler stage: totalNumberOfTextMessages messages with texts from the text source,
// created over the past 365 days rising with the message number, in rooms chosen with a strong
// bias toward the front of a shuffled room list, read by most members within the first hour (and
// never after now), half of them trying to join one of a room's active threads as replies, a
// fifth of the top-level ones issues. Only messages the engine stored can become thread parents.
// Without any room no message is made. Main thread.

#include <initial_data_filler/impl/TestDataPopulator.h>

#include <persistent_data_entities/FlatSet.h>

#include <QHash>
#include <QList>

#include <memory>

class TextMessage;

namespace initial_data_filler_impl
{
class TextSource;

class TextMessagePopulator : public TestDataPopulator
{
    Q_OBJECT

public:
    explicit TextMessagePopulator(TestDataFillerContext* context);
    ~TextMessagePopulator() override;

protected:
    QString openingLine() const override;
    void prepare() override;
    Item createNextItem() override;
    qint64 timerIntervalMs() const override { return 10; }
    bool logsProgressWhenDone() const override { return false; }

private:
    void createTextMessage(const QString& text);
    qint64 randomRoomId() const;
    QList<qint64> randomUserIdsOfRoom(qint64 roomId, qint32 lo, qint32 hi) const;
    qint64 randomParentTextMessageId(qint64 roomId);
    void rememberTopLevelTextMessage(qint64 roomId, qint64 textMessageId);
    void makeIssue(TextMessage* textMessage) const;

    std::unique_ptr<TextSource> m_textSource;
    QHash<qint64, QList<qint64>> m_recentTopLevelTextMessageIds;
    QHash<qint64, QList<qint64>> m_recentParentTextMessageIds;
    QList<qint64> m_roomIds;
};
}
