#pragma once

// The engine as the server builds it, over the storage cache over the SQL storage on a real
// SQLite file in a temporary folder, seeded through the storage (so seeding emits nothing) with:
//   users 1, 2, 3; rooms 10 and 11; memberships 1:10, 2:10, 1:11, 3:11;
//   in room 10 the top-level message 100 by user 1 with replies 101 (user 2) and 102 (user 1);
//   in room 11 the top-level message 200 by user 3;
//   attachments 1000 on 100, 1001 on 101, 1002 on 102; an upload and a download task on 1000.
// A recorder on engineEvent describes every event as it is delivered. Main thread only.

#include <engine/Engine.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/TextMessage.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class LogCapture;
class Storage;

namespace engine_test
{
// The captured Warning, Critical and Debug lines as "W: text", "C: text", "D: text".
QStringList levelled(const LogCapture& log);
// The text in double quotes, as the engine's log lines write texts.
QString quoted(const QString& text);

class EngineFixture
{
public:
    EngineFixture();
    ~EngineFixture();

    Engine& engine() { return *m_engine; }
    // The storage cache the engine owns.
    Storage& storage() { return *m_storage; }
    const QString& path() const { return m_path; }

    // What the recorder saw since the last call, and forgets it. One line per event:
    // its type's name and the fields that identify the change (see describe()).
    QStringList takeEvents();
    // The events' own debug texts, in the same order; forgotten with takeEvents().
    const QStringList& debugTexts() const { return m_debugTexts; }

    // Deleting the engine deletes the storage; for the tests of ownership.
    Engine* releaseEngine();

    static TextMessage message(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId = 0,
                               const QString& text = QStringLiteral("text"));
    static Attachment attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId,
                                 const QString& fileName = QStringLiteral("file.bin"), qint64 fileSize = 5);
    // Messages as "id@room" with "^parent" for a reply; attachments as "id on message@room", an
    // update adding where it was ("from message@room"); read-mark items as "{first..last}/count" of
    // their message ids; events without such a form by their debug text.
    static QString describe(const EngineEvent& event);

private:
    void seed();

    QTemporaryDir m_dir;
    QString m_path;
    Storage* m_storage = nullptr;
    std::unique_ptr<Engine> m_engine;
    QStringList m_events;
    QStringList m_debugTexts;
};
}
