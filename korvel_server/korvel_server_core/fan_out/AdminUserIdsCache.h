#pragma once

// The ids of every user with the administrator flag, ascending, read from the engine on first
// use and kept until a user is created, updated or deleted. Presence changes and picture
// changes go to all administrators, and scanning every user for each of them is what this saves.
// A child of the server, connected to the engine ahead of the event senders, so a change of the
// flag is seen by the senders of that very event. Main thread only.

#include <persistent_data_entities/FlatSet.h>

#include <QObject>

class Engine;
class EngineEvent;

class AdminUserIdsCache : public QObject
{
    Q_OBJECT

public:
    AdminUserIdsCache(Engine* engine, QObject* parent);

    const FlatSet<qint64>& adminUserIds();
public Q_SLOTS:
    // For changes made with the engine's signals blocked (the user import), and for writes that
    // were rolled back.
    void invalidate() { m_valid = false; }

private Q_SLOTS:
    void onEngineEvent(const EngineEvent& event);

private:
    Engine* m_engine;
    FlatSet<qint64> m_adminUserIds;
    bool m_valid = false;
};
