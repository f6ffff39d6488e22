#pragma once

// Collects one user's users-to-rooms chart through the engine: the user's rooms with their
// memberships, and the users that user may see (an administrator every user, anyone else the
// members and message authors of the own rooms), always including the user. Only the collection
// runs here, on the main thread; the checksum is the response task's work on the thread pool.
// A small value built on the spot; main thread only.

#include <persistent_data_entities/UsersToRoomsChart.h>

class Engine;

namespace network_message_processor_impl
{

class UsersToRoomsChartBuilder
{
public:
    UsersToRoomsChartBuilder(qint64 userId, Engine* engine) : m_userId(userId), m_engine(engine) {}

    // A user that is not found counts as no administrator and is left out of the users (one
    // critical line).
    UsersToRoomsChart build() const;

private:
    qint64 m_userId;
    Engine* m_engine;
};

} // namespace network_message_processor_impl
