#pragma once

// The title each user sees for each room, computed on first question and kept: a public room's
// name, else the members' display names joined by ", " (a private room leaves the viewer out; a
// public room without a name lists everyone), else the room id. User and room updates refresh the
// kept titles of the room's members and signal each one that changed; a deleted room's titles are
// dropped. Membership changes and deleted users leave the kept titles as they are, and titles kept
// for viewers who are not members of the room are never refreshed.
//
// One per engine, its child named "RoomsDisplayNamesWatcher::instance", made by instance(). Main
// thread only; engine events arrive synchronously on it. The cache grows with every (room,
// viewer) pair asked about and shrinks only when a room goes.

#include <QHash>
#include <QObject>
#include <QString>

class Engine;
class EngineEvent;

class RoomsDisplayNamesWatcher : public QObject
{
    Q_OBJECT

public:
    static RoomsDisplayNamesWatcher* instance(Engine* engine);

    // The kept title, computed and kept when there is none.
    QString roomDisplayName(qint64 roomId, qint64 myUserId);

Q_SIGNALS:
    void roomDisplayNameChanged(qint64 roomId, qint64 myUserId);

public Q_SLOTS:
    void onEngineEvent(const EngineEvent& event);

private:
    explicit RoomsDisplayNamesWatcher(Engine* engine);

    QString computeRoomDisplayName(qint64 roomId, qint64 myUserId, bool* roomExists) const;
    void refreshRoom(qint64 roomId);

    Engine* m_engine;
    QHash<qint64, QHash<qint64, QString>> m_displayNameByViewerByRoom;
};
