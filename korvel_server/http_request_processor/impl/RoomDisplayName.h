#pragma once

// The title a user sees for a room, from the engine's room display names watcher. Main thread.

#include <QString>

class Engine;

namespace http_request_processor_impl
{

QString roomDisplayName(Engine* engine, qint64 roomId, qint64 viewerUserId);

} // namespace http_request_processor_impl
