#pragma once

// Decides one operation for one requesting user, from the engine's current data: at construction,
// and again after every engine event, emitting changed when the decision differs from the one it
// holds (equality of Permission: flag and reason). Subclasses add the operation's arguments, which
// never change, and end their constructors with updatePermission(); the watcher classes do both
// through PermissionWatcherOf.
//
// Main thread only, like the engine whose events it hears (delivered synchronously, after the
// write). Short-lived users (the permission checker, handlers) build one without parent, read
// permission() once and drop it; inner decisions of other watchers use the classes' static
// decide functions, which give the same verdict without building an object.
//
// A decision never throws on missing data: a missing entity is denied with its EngineErrorText
// text; a storage error passes through.

#include <permission_watchers/Permission.h>

#include <QObject>

class Engine;
class EngineEvent;
class User;

class PermissionWatcher : public QObject
{
    Q_OBJECT

public:
    // Stores the requester and the engine and subscribes to its events; decides nothing: the
    // held permission is a denial with an empty reason until the subclass decides.
    PermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    // A new watcher of the same class and arguments under `parent`; it decides at construction.
    virtual PermissionWatcher* clone(QObject* parent) const = 0;

    Permission permission() const { return m_permission; }
    qint64 requesterUserId() const { return m_requesterUserId; }

    // The user exists, is an administrator and is Active.
    static bool isActiveAdmin(const User& user);
    static bool isActiveAdmin(qint64 userId, Engine* engine);
    // The membership's moderator flag; no membership is false, logged at Critical level with the
    // relation-not-found text.
    static bool isRoomModerator(qint64 userId, qint64 roomId, Engine* engine);

signals:
    void changed();

protected:
    // Marks the constructors that leave deciding to a subclass of a watcher class.
    struct Undecided
    {};
    PermissionWatcher(Undecided, qint64 requesterUserId, Engine* engine, QObject* parent)
        : PermissionWatcher(requesterUserId, engine, parent)
    {}

    // Computed afresh from the engine's data on every call. The base logs "Implement me in
    // subclass" and denies.
    virtual Permission determinePermission() const;
    // Every event decides again; a subclass may narrow this.
    virtual void onEngineEvent(const EngineEvent& event);

    // Decides; stores and announces only a different result.
    void updatePermission();

    bool isRequesterActiveAdmin() const { return isActiveAdmin(m_requesterUserId, m_engine); }
    bool isRoomModerator(qint64 roomId) const { return isRoomModerator(m_requesterUserId, roomId, m_engine); }

    static Permission granted() { return Permission(true, QString()); }
    static Permission denied(const QString& reason = QString()) { return Permission(false, reason); }

    const qint64 m_requesterUserId;
    Engine* const m_engine;
    Permission m_permission;
};
