#pragma once

// Removes the files (and thumbnails) of the attachments the engine deletes: alone, with their
// user, with their room or with a cleared chat history, after the deletion's COMMIT. A child of
// the store, connected directly to the engine's events. Main thread only.

#include <QObject>

class Engine;
class EngineEvent;

namespace attachment_file_storage_impl
{
class AttachmentFileStorageImpl;

class EngineEventHandler : public QObject
{
    Q_OBJECT

public:
    EngineEventHandler(AttachmentFileStorageImpl* store, Engine* engine);

    void handle(const EngineEvent& event);

private:
    AttachmentFileStorageImpl* m_store;
};
}
